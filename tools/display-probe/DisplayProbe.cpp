#include "tools/display-probe/DisplayProbe.h"

#include "tools/desktop-readers/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace tools {

namespace {

const char* status(bool granted) { return granted ? "granted" : "denied"; }

// Safe areas and the areas beside the camera housing exist from system version 12 on.
bool hasSafeAreas(const std::string& osVersion) {
    std::size_t digits = 0;
    while (digits < osVersion.size() && std::isdigit(static_cast<unsigned char>(osVersion[digits]))) ++digits;
    if (digits == 0 || digits > 4) return true;
    return std::stoi(osVersion.substr(0, digits)) >= 12;
}

} // namespace

NotchGeometry notchOf(const platform::desktop::Screen& screen) {
    NotchGeometry notch;
    double top = screen.safeAreaTop;
    double leftEdge = screen.auxiliaryTopLeft ? screen.auxiliaryTopLeft->maxX() : 0;
    notch.x = leftEdge - screen.frame.x;
    double rightEdge = screen.auxiliaryTopRight ? screen.auxiliaryTopRight->x : screen.frame.width;
    notch.width = std::max(0.0, rightEdge - screen.frame.x - notch.x);
    notch.height = top;
    notch.hasNotch = notch.width > 40 && top > 0;
    return notch;
}

DisplayProbe::DisplayProbe(platform::desktop::Desktop& desktop, std::vector<std::string> args)
    : desktop_(desktop), args_(std::move(args)) {}

bool DisplayProbe::hasArgument(const char* option) const { return tools::hasArgument(args_, option); }

platform::Json DisplayProbe::run() {
    if (hasArgument("--permissions")) return permissionsMode();
    if (hasArgument("--window")) return windowMode();
    return screensMode();
}

platform::Json DisplayProbe::permissionsMode() {
    auto privacy = desktop_.privacy();
    bool inputMonitoring = privacy.status("inputMonitoring") == "granted";
    if (!inputMonitoring && hasArgument("--ask-input-monitoring")) {
        privacy.ask("inputMonitoring");
        desktop_.time().wait(PROMPT_PAUSE_S);
    }
    bool screenCapture = desktop_.capture().allowed();
    auto accessibility = desktop_.accessibility();
    bool trusted = accessibility.isProcessTrusted();
    if (!trusted && hasArgument("--ask-accessibility")) {
        accessibility.requestTrust();
        desktop_.time().wait(PROMPT_PAUSE_S);
        trusted = accessibility.isProcessTrusted();
    }
    return platform::Json{{"schema", 1},
                          {"inputMonitoring", status(inputMonitoring)},
                          {"screenCapture", status(screenCapture)},
                          {"accessibility", status(trusted)}};
}

platform::Json DisplayProbe::windowMode() {
    excludePid_ = readExcludePid(args_);
    bool screenCapture = desktop_.capture().allowed();
    if (!screenCapture && hasArgument("--request")) desktop_.privacy().ask("screenRecording");
    platform::Json answer{{"schema", 1}, {"screenCapture", status(screenCapture)}};

    auto server = desktop_.windowServer();
    auto screens = server.displays();
    // The system reads the pointer and tests it with y upwards: a screen keeps its
    // top row and leaves the row below its bottom edge to the screen beneath.
    double mainBottom = platform::desktop::mainDisplayBottom(screens);
    auto pointer = platform::desktop::bottomLeftFromTopLeft(server.pointer(), mainBottom);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (platform::desktop::containsYUp(platform::desktop::bottomLeftFromTopLeft(screens[i].frame, mainBottom), pointer)) {
            answer["display"] = i + 1;
            break;
        }
    }

    auto windows = server.windowList(true);
    std::optional<std::int32_t> frontPid;
    if (auto front = desktop_.workspace().frontmostApplication()) frontPid = front->pid;
    auto window = candidate(windows, frontPid);
    if (!window) window = candidate(windows, std::nullopt);
    if (window) answer["window"] = *window;
    return answer;
}

bool DisplayProbe::excluded(std::int32_t owner) const {
    if (excludePid_ <= 0) return false;
    if (owner == excludePid_) return true;
    auto parent = desktop_.workspace().parentPid(owner);
    return parent && *parent == excludePid_;
}

std::optional<platform::Json> DisplayProbe::candidate(const std::vector<platform::desktop::WindowInfo>& windows,
                                                      std::optional<std::int32_t> pid) const {
    for (const auto& window : windows) {
        if (window.layer != 0) continue;
        std::int32_t owner = window.ownerPid;
        if (excluded(owner)) continue;
        if (pid && owner != *pid) continue;
        const auto& bounds = window.bounds;
        if (!(bounds.width >= MIN_PROBE_WINDOW_EDGE && bounds.height >= MIN_PROBE_WINDOW_EDGE)) continue;
        auto app = desktop_.workspace().application(owner);
        std::string name = app && app->name ? *app->name : window.ownerName;
        return platform::Json{{"id", window.number}, {"app", name},           {"x", bounds.x},
                              {"y", bounds.y},       {"width", bounds.width}, {"height", bounds.height}};
    }
    return std::nullopt;
}

platform::Json DisplayProbe::screensMode() {
    bool safeAreas =
        hasSafeAreas(desktop_.read([](const platform::desktop::DesktopModel& model) { return model.settings.osVersion; }));
    platform::Json screens = platform::Json::array();
    for (const auto& screen : desktop_.windowServer().displays()) {
        platform::Json object{{"displayId", screen.id}, {"scaleFactor", screen.scale}, {"safeAreaTop", 0}, {"hasNotch", false}};
        if (safeAreas) {
            NotchGeometry notch = notchOf(screen);
            object["safeAreaTop"] = screen.safeAreaTop;
            object["hasNotch"] = notch.hasNotch;
            object["notch"] = platform::Json{{"x", notch.x}, {"width", notch.width}, {"height", notch.height}};
        }
        screens.push_back(std::move(object));
    }
    return platform::Json{{"schema", 1}, {"screens", std::move(screens)}};
}

} // namespace tools

#include "tools/screen-ocr/ScreenOcr.h"

#include "platform/core/Text.h"
#include "platform/core/WriteAll.h"
#include "tools/desktop-readers/AnswerLine.h"
#include "tools/desktop-readers/CommandLine.h"
#include "tools/screen-ocr/ImageDecoder.h"
#include "tools/screen-ocr/ReadingOrder.h"
#include "tools/screen-ocr/TextRecognizer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

long long waitMsFrom(double ms) { return static_cast<long long>(std::max(50.0, ms)); }

// The answer of a reading; window mode names the application it read.
platform::Json textAnswer(const Assembly& assembly, long long ms, const std::optional<std::string>& appName = std::nullopt) {
    platform::Json answer{{"ok", true}};
    if (appName) answer["appName"] = *appName;
    answer["chars"] = platform::graphemeCount(assembly.text);
    answer["ms"] = ms;
    answer["text"] = assembly.text;
    answer["truncated"] = assembly.truncated;
    return answer;
}

// The backing scale of the screen that shows most of the window: the one holding its
// centre, else the main screen.
double captureScale(platform::desktop::Desktop& desktop, const platform::desktop::Rect& bounds) {
    auto server = desktop.windowServer();
    if (auto screen = server.displayAt(bounds.center())) return screen->scale;
    auto screens = server.displays();
    return screens.empty() ? 1.0 : screens.front().scale;
}

} // namespace

std::int64_t fileModeCap(std::optional<std::int64_t> maxChars) {
    return std::clamp<std::int64_t>(maxChars.value_or(FILE_MAX_CHARS), 1, FILE_MAX_CHARS);
}

ScreenOcr::ScreenOcr(platform::desktop::Desktop& desktop, const platform::Clock& clock, double startedAt,
                     std::vector<std::string> args)
    : desktop_(desktop), clock_(clock), startedAt_(startedAt), args_(std::move(args)) {}

platform::Json ScreenOcr::run() {
    platform::Json answer;
    try {
        excludePid_ = readExcludePid(args_);
        if (hasArgument(args_, "--file")) {
            auto path = valueAfter(args_, "--file");
            if (!path) throw Bail{"bad_arguments"};
            std::optional<std::int64_t> maxChars;
            if (auto value = valueAfter(args_, "--max-chars")) maxChars = parseInt64(*value);
            answer = runFileMode(*path, maxChars);
        } else {
            answer = runWindowMode();
        }
    } catch (const Bail& failure) {
        answer = platform::Json{{"ok", false}, {"reason", failure.reason}};
    }
    temp_.cleanupTemp();
    if (recognizer_) recognizer_->abandon();
    return answer;
}

platform::Json ScreenOcr::runFileMode(const std::string& path, std::optional<std::int64_t> maxChars) {
    // The recogniser loads its languages while the picture is decoded.
    recognizer_ = startRecognizer();
    if (::access(path.c_str(), R_OK) != 0) throw Bail{"file_unreadable"};
    auto image = decodeDownscaled(path, MAX_LONG_EDGE, [this] { return elapsedMs() >= FILE_BUDGET_MS; });
    if (!image) throw Bail{elapsedMs() >= FILE_BUDGET_MS ? "timed_out" : "decode_failed"};
    auto recognition = recognizer_->recognize(std::move(*image), waitMsFrom(FILE_BUDGET_MS - elapsedMs()));
    std::int64_t cap = fileModeCap(maxChars);
    if (recognition.ranOutOfTime && recognition.observations.empty()) throw Bail{"timed_out"};
    auto assembly = assemble(recognition.observations, cap, recognition.ranOutOfTime);
    return textAnswer(assembly, roundedMs(elapsedMs()));
}

platform::Json ScreenOcr::runWindowMode() {
    sweepStaleTemps(clock_.now());
    auto front = desktop_.workspace().frontmostApplication();
    if (!front) throw Bail{"no_frontmost_app"};
    std::int32_t frontPid = front->pid;
    if (frontPid == excludePid_) throw Bail{"self_frontmost"};
    std::string appName = front->name.value_or("");
    if (!desktop_.capture().allowed()) throw Bail{"no_screen_permission"};
    auto number = frontWindowId(frontPid);
    if (!number) throw Bail{"no_front_window"};
    // The recogniser loads its languages while the window is captured and decoded.
    recognizer_ = startRecognizer();
    std::string path = makeTempPath();
    temp_.set(path);
    if (!captureWindow(path, *number)) throw Bail{"capture_failed"};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_size < 128) throw Bail{"capture_empty"};
    auto image = decodeDownscaled(path, MAX_LONG_EDGE);
    temp_.cleanupTemp();
    if (!image) throw Bail{"decode_failed"};
    auto recognition = recognizer_->recognize(std::move(*image), waitMsFrom(remainingMs()));
    // Running out of time is no failure here: the answer says the text is cut short.
    auto assembly = assemble(recognition.observations, MAX_CHARS, recognition.ranOutOfTime);
    return textAnswer(assembly, roundedMs(elapsedMs()), appName);
}

std::optional<int> ScreenOcr::frontWindowId(std::int32_t frontPid) const {
    for (const auto& window : desktop_.windowServer().windowList(true)) {
        if (window.layer != 0 || window.ownerPid != frontPid || window.ownerPid == excludePid_) continue;
        if (window.bounds.width >= MIN_WINDOW_EDGE && window.bounds.height >= MIN_WINDOW_EDGE) return window.number;
    }
    return std::nullopt;
}

// The window is drawn into a file that only this user can read, created here and
// nowhere else: an existing file or link of that name is never written through.
bool ScreenOcr::captureWindow(const std::string& path, int number) {
    double waitLimitMs = std::min(CAPTURE_BUDGET_MS, std::max(0.0, remainingMs()));
    double deadline = elapsedMs() + waitLimitMs;
    int fd = createPrivateFile(path);
    if (fd < 0) return false;
    auto bounds = desktop_.windowServer().window(number);
    auto capture = desktop_.capture();
    // A window drawn larger than any picture this program decodes is refused before
    // a pixel of it is drawn: its capture would only be refused at decoding, after
    // costing memory in proportion to its size.
    auto image = bounds ? capture.captureWindow(number, captureScale(desktop_, bounds->bounds), MAX_DECODE_PIXELS) : std::nullopt;
    auto png = image ? platform::desktop::ScreenCapture::encodePng(*image) : std::nullopt;
    bool written = png && platform::writeAll(fd, *png) == 0;
    bool closed = ::close(fd) == 0;
    // A capture that ends after its wait limit counts as one that never ended.
    return written && closed && elapsedMs() <= deadline;
}

double ScreenOcr::elapsedMs() const { return (clock_.uptime() - startedAt_) * 1000.0; }

double ScreenOcr::remainingMs() const { return TOTAL_BUDGET_MS - elapsedMs(); }

} // namespace tools

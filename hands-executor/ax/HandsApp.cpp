#include "hands-executor/ax/HandsApp.h"

#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/protocol/Readers.h"

namespace hands {

using platform::Json;
using platform::desktop::ActivationPolicy;
using platform::desktop::Element;
using platform::desktop::RunningApp;

namespace {

Json appJson(std::int32_t pid, const std::string& name, const std::optional<std::string>& bundleId) {
    Json json = {{"pid", pid}, {"name", name}};
    if (bundleId) json["bundleId"] = *bundleId;
    return json;
}

Failure oneKeyOnly() { return invalid("app takes exactly one of pid, bundleId or name"); }

std::vector<RunningApp> candidates(platform::desktop::Desktop& desktop, const Json& app) {
    auto first = app.begin();
    const std::string& key = first.key();
    const Json& value = first.value();
    auto running = handsRunningApplications(desktop);
    std::vector<RunningApp> found;
    if (key == "pid") {
        auto pid = integer(&value, "pid", 1, 2147483647);
        for (auto& each : running)
            if (each.pid == pid) found.push_back(each);
    } else if (key == "bundleId") {
        auto bundleId = string(&value, "bundleId", false);
        for (auto& each : running)
            if (each.bundleId == bundleId) found.push_back(each);
    } else if (key == "name") {
        auto name = string(&value, "name", false);
        for (auto& each : running)
            if (each.name == name) found.push_back(each);
    } else {
        throw oneKeyOnly();
    }
    return found;
}

bool isTrue(HandsReader& reader, Element element, const char* attribute) {
    return reader.boolean(element, attribute).value_or(false);
}

std::vector<Element> windowsOf(HandsReader& reader, Element app) {
    auto value = reader.value(app, "AXWindows");
    if (!value) return {};
    return value->asElementList().value_or(std::vector<Element>{});
}

} // namespace

Json HandsApp::json() const { return appJson(pid, name, bundleId); }

std::vector<RunningApp> handsRunningApplications(platform::desktop::Desktop& desktop) {
    std::vector<RunningApp> running;
    for (auto& app : desktop.workspace().runningApplications())
        if (!app.terminated) running.push_back(std::move(app));
    return running;
}

std::optional<std::string> handsAppKind(const RunningApp& app) {
    if (app.policy == ActivationPolicy::regular) return "regular";
    if (app.policy == ActivationPolicy::accessory) return "accessory";
    return std::nullopt;
}

HandsApp handsApp(platform::desktop::Desktop& desktop, const Json* app) {
    const Json& request = object(app);
    if (request.size() != 1) throw oneKeyOnly();
    auto found = candidates(desktop, request);
    if (found.empty()) throw Failure("app_not_running", "No running app matches that exactly");
    if (found.size() > 1) {
        Json apps = Json::array();
        for (auto& each : found) apps.push_back(appJson(each.pid, each.name.value_or(""), each.bundleId));
        Failure failure("ambiguous_target", "More than one running app matches exactly; name one by its pid");
        failure.detail = Json{{"apps", apps}};
        throw failure;
    }
    HandsApp resolved{found[0].pid, found[0].name.value_or(""), found[0].bundleId, Element::application(found[0].pid)};
    desktop.accessibility().setMessagingTimeout(resolved.element, handsMessagingTimeout);
    return resolved;
}

std::pair<Element, std::string> handsWindow(platform::desktop::Desktop& desktop, const HandsApp& app,
                                            const std::optional<std::string>& title, std::optional<std::int64_t> index) {
    HandsReader reader(desktop, handsMessagingTimeout, std::nullopt);
    if (!title) {
        std::optional<Element> window;
        for (const char* attribute : {"AXMainWindow", "AXFocusedWindow"}) {
            if (window) break;
            if (auto value = reader.value(app.element, attribute)) window = value->asElement();
        }
        if (!window)
            for (auto each : windowsOf(reader, app.element))
                if (!isTrue(reader, each, "AXMinimized")) {
                    window = each;
                    break;
                }
        if (!window) {
            if (!reader.answeredAll()) throw handsUnanswered("its windows could not be read", reader);
            throw Failure("window_not_found", "That app has no open window; name one by its exact title");
        }
        return {*window, reader.string(*window, "AXTitle").value_or("")};
    }

    auto windows = windowsOf(reader, app.element);
    std::vector<std::optional<std::string>> titles;
    for (auto each : windows) titles.push_back(reader.string(each, "AXTitle"));
    if (!reader.answeredAll()) throw handsUnanswered("its windows could not be read", reader);

    if (index) {
        auto at = static_cast<std::size_t>(*index);
        if (*index >= 0 && at < windows.size() && titles[at] == *title) return {windows[at], *title};
        throw Failure("window_not_found", "No window of that app has exactly that title at that position");
    }
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (titles[i] == *title) matches.push_back(i);
    if (matches.empty()) throw Failure("window_not_found", "No window of that app has exactly that title");
    if (matches.size() == 1) return {windows[matches[0]], *title};
    Json listed = Json::array();
    for (auto i : matches) {
        Json entry = {{"index", static_cast<std::int64_t>(i)},
                      {"main", isTrue(reader, windows[i], "AXMain")},
                      {"minimized", isTrue(reader, windows[i], "AXMinimized")}};
        if (auto frame = reader.frame(windows[i])) entry["frame"] = rectangle(*frame);
        listed.push_back(entry);
    }
    Failure failure("ambiguous_target", "More than one window of that app has exactly that title; look at one by its "
                                        "windowIndex, and act with that look's snapshotId");
    failure.detail = Json{{"windows", listed}};
    throw failure;
}

} // namespace hands

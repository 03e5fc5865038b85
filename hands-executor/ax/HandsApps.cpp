#include "hands-executor/ax/HandsApps.h"

#include "hands-executor/ax/HandsApp.h"
#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/core/Process.h"
#include "platform/core/Semaphore.h"

#include <memory>
#include <thread>

namespace hands {

using platform::Json;
using platform::desktop::Element;

namespace {

// The windows of one app within the shared deadline; none when any read went unanswered.
std::optional<Json> windowsOf(platform::desktop::Desktop& desktop, std::int32_t pid, double deadline) {
    HandsReader reader(desktop, handsAppsMessagingTimeout, deadline);
    Element app = Element::application(pid);
    Json windows = Json::array();
    auto value = reader.value(app, "AXWindows");
    for (auto window : value ? value->asElementList().value_or(std::vector<Element>{}) : std::vector<Element>{})
        windows.push_back({{"title", reader.string(window, "AXTitle").value_or("")},
                           {"main", reader.boolean(window, "AXMain").value_or(false)},
                           {"minimized", reader.boolean(window, "AXMinimized").value_or(false)}});
    if (!reader.answeredAll()) return std::nullopt;
    return windows;
}

// What the workspace's launch reported, filled on the launching thread.
struct Launch {
    platform::Semaphore done;
    std::optional<platform::desktop::OpenResult> result;
};

} // namespace

Json handsApps(platform::desktop::Desktop& desktop, std::int64_t generation) {
    requireAccessibility();
    double deadline = handsUptimeMs(desktop) + handsAppsBudgetMs;
    std::int32_t self = platform::ownPid();
    Json apps = Json::array();
    Json unread = Json::array();
    for (const auto& app : handsRunningApplications(desktop)) {
        if (app.pid == self) continue;
        auto kind = handsAppKind(app);
        if (!kind) continue;
        cancellation().check(generation);
        Json entry = {{"pid", app.pid}, {"name", app.name.value_or("")}, {"kind", *kind}, {"windows", Json::array()}};
        if (app.bundleId) entry["bundleId"] = *app.bundleId;
        std::optional<Json> windows;
        if (handsUptimeMs(desktop) < deadline) windows = windowsOf(desktop, app.pid, deadline);
        if (windows)
            entry["windows"] = *windows;
        else
            unread.push_back(app.pid);
        apps.push_back(entry);
    }
    return {{"apps", apps}, {"windowsUnread", unread}};
}

Json handsOpen(platform::desktop::Desktop& desktop, const Json& params, std::int64_t generation) {
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key() != "op" && it.key() != "bundleId") throw invalid("Unknown field");
    std::string bundleId = string(member(params, "bundleId"), "bundleId", false);
    for (const auto& app : handsRunningApplications(desktop))
        if (app.bundleId == bundleId) return {{"pid", app.pid}, {"launched", false}};
    if (!desktop.workspace().urlForApplication(bundleId)) throw Failure("action_failed", "Application is not installed");

    // The launch runs beside the work queue; a cancelled wait leaves it to finish.
    auto launch = std::make_shared<Launch>();
    std::thread([&desktop, launch, bundleId] {
        launch->result = desktop.workspace().openApplication(bundleId, false);
        launch->done.signal();
    }).detach();
    wait(launch->done, cancellation(), generation);
    if (launch->result->error) throw Failure("action_failed", *launch->result->error);
    if (launch->result->app) return {{"pid", launch->result->app->pid}, {"launched", true}};
    throw Failure("action_failed", "The app did not report a process");
}

} // namespace hands

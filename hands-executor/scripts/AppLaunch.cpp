#include "hands-executor/scripts/AppLaunch.h"

#include "hands-executor/scripts/AutomationConsent.h"
#include "hands-executor/scripts/PermissionQuestions.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/SystemDesktop.h"

#include <chrono>
#include <memory>
#include <thread>

namespace hands::HandsScripts {

namespace {

constexpr double launchSlice = 0.02;

Launcher systemLauncher() {
    Launcher l;
    l.running = [](const std::string& bundleId) -> std::optional<bool> {
        for (const auto& app : platform::desktop::systemDesktop().workspace().runningApplications())
            if (!app.terminated && app.bundleId == bundleId) return app.finishedLaunching;
        return std::nullopt;
    };
    l.urlForApplication = [](const std::string& bundleId) {
        return platform::desktop::systemDesktop().workspace().urlForApplication(bundleId);
    };
    l.openApplication = [](const std::string& url, std::function<void(std::optional<std::string>)> completion) {
        platform::desktop::systemDesktop().workspace().openApplication(url, false, std::move(completion));
    };
    return l;
}

} // namespace

Launcher& launcher() {
    // Never destroyed: an open request's completion may arrive as the program ends.
    static Launcher* calls = new Launcher(systemLauncher());
    return *calls;
}

void launch(App app, double deadline, const std::function<bool()>& isCancelled) {
    const Launcher& calls = launcher();
    std::string bundleId(rawValue(app));
    std::string appName(name(app));
    auto instance = calls.running(bundleId);
    if (instance && *instance) return;
    if (!instance) {
        auto url = calls.urlForApplication(bundleId);
        if (!url) throw Failure{"action_failed", appName + " is not installed on this Mac", std::nullopt};
        auto opened = std::make_shared<Answer<std::optional<std::string>>>();
        calls.openApplication(*url, [opened](std::optional<std::string> error) { opened->finish(std::move(error)); });
        while (!opened->waitFor(launchSlice)) {
            if (isCancelled()) throw cancelledFailure();
            if (uptime() >= deadline) throw Failure{"timeout", appName + " did not start in time", std::nullopt};
        }
        if (auto error = opened->value().value_or(std::nullopt))
            throw Failure{"action_failed", appName + " did not start: " + *error, std::nullopt};
    }
    while (true) {
        auto now = calls.running(bundleId);
        if (now && *now) return;
        if (isCancelled()) throw cancelledFailure();
        if (uptime() >= deadline) throw Failure{"timeout", appName + " did not finish starting in time", std::nullopt};
        std::this_thread::sleep_for(std::chrono::duration<double>(launchSlice));
    }
}

} // namespace hands::HandsScripts

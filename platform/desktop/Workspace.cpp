/*
 * Lists, starts and activates applications and answers questions about processes and appearance
 * settings, all against the desktop's model. Queries read the model and hand back copies; launches
 * and activations edit it inside a change. Both ways of launching first read how long the start
 * takes, wait outside the model, then look the application up again within one change, because the
 * model may differ by then. One does so on a detached thread and reports through a callback; the
 * other blocks its caller and returns the result.
 */
#include "platform/desktop/Workspace.h"

#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <thread>

namespace platform::desktop {

namespace {

RunningApp runningOf(const DesktopModel& model, const AppRecord& app, double uptime) {
    // Worked out at each read, with no write back to the record: an app due to finish at uptime
    // 41.5 reads as unfinished at 41.4 and finished from 41.5 on.
    bool finished = app.finishedLaunching || (app.finishesLaunchingAt && uptime >= *app.finishesLaunchingAt);
    return {app.pid,    app.name,       app.bundleId,   app.path,   app.executablePath,
            app.policy, app.launchDate, app.terminated, app.hidden, model.frontmostPid() == app.pid,
            finished};
}

// The pointer leads into model.apps, so use it only inside the same read or change and before
// anything is added to that list.
const AppRecord* runningWithBundle(const DesktopModel& model, const std::string& bundleId) {
    for (const auto& app : model.apps)
        if (!app.terminated && app.bundleId == bundleId) return &app;
    return nullptr;
}

const ProcessRecord* process(const DesktopModel& model, std::int32_t pid) { return model.process(pid); }

// One above the highest pid in use, and at least 1000: with an app at 1200 and a process at 3400
// the result is 3401. Terminated apps still in the list count too, so their pids are not handed
// out again.
std::int32_t freePid(const DesktopModel& model) {
    std::int32_t pid = 1000;
    for (const auto& app : model.apps) pid = std::max(pid, app.pid + 1);
    for (const auto& record : model.processes) pid = std::max(pid, record.pid + 1);
    return pid;
}

// The record of `installed` once started at `now`: its own pid unless another app holds it.
AppRecord launchedRecord(const DesktopModel& model, const InstalledApp& installed, double now) {
    AppRecord app;
    // A pid of 0 in the installed entry means it asks for none, and a free one is picked.
    app.pid = installed.pid && !model.app(installed.pid) ? installed.pid : freePid(model);
    app.name = installed.name;
    app.bundleId = installed.bundleId;
    app.path = installed.path;
    app.executablePath = installed.executablePath;
    app.policy = installed.policy;
    app.launchDate = now;
    return app;
}

} // namespace

std::vector<RunningApp> Workspace::runningApplications() const {
    double uptime = desktop_.time().uptime();
    return desktop_.read([uptime](const DesktopModel& model) {
        std::vector<RunningApp> out;
        // Terminated apps that still have a record are listed too, with their flag set;
        // application() gives none for them.
        for (const auto& app : model.apps) out.push_back(runningOf(model, app, uptime));
        return out;
    });
}

std::optional<RunningApp> Workspace::frontmostApplication() const {
    double uptime = desktop_.time().uptime();
    return desktop_.read([uptime](const DesktopModel& model) -> std::optional<RunningApp> {
        const AppRecord* app = model.app(model.frontmostPid());
        if (!app) return std::nullopt;
        return runningOf(model, *app, uptime);
    });
}

std::optional<RunningApp> Workspace::application(std::int32_t pid) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<RunningApp> {
        const AppRecord* app = model.app(pid);
        if (!app || app->terminated) return std::nullopt;
        return runningOf(model, *app, desktop_.time().uptime());
    });
}

std::optional<std::string> Workspace::urlForApplication(const std::string& bundleId) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<std::string> {
        // A running copy's path wins over the installed one; a running app without a path falls
        // through to the installed list.
        if (const AppRecord* app = runningWithBundle(model, bundleId); app && app->path) return app->path;
        for (const auto& installed : model.installed)
            if (installed.bundleId == bundleId) return installed.path;
        return std::nullopt;
    });
}

void Workspace::openApplication(const std::string& url, bool activates,
                                std::function<void(std::optional<std::string> error)> completion) {
    // The thread is detached and may outlive this Workspace, so it captures this handle and the
    // desktop's address rather than `this`.
    auto waits = desktop_.waits();
    // An unknown URL waits 0 ms here; its error comes from the lookup after the wait.
    double openMs = desktop_.read([&](const DesktopModel& model) {
        for (const InstalledApp& installed : model.installed)
            if (installed.path == url) return installed.openMs;
        return 0.0;
    });
    Desktop* desktop = &desktop_;
    std::thread([waits, desktop, url, activates, openMs, completion = std::move(completion)] {
        // When the pause reports false the thread ends, and the completion is never called.
        if (!waits->pause(openMs / 1000.0)) return;
        std::optional<std::string> error;
        bool done = waits->use([&] {
            error = desktop->change([&](DesktopModel& model) -> std::optional<std::string> {
                // Checked after the wait, so an app that started in the meantime is brought
                // forward instead of getting a second record.
                for (const auto& app : model.apps)
                    if (!app.terminated && app.path == url) {
                        if (activates) model.frontmost = app.pid;
                        return std::nullopt;
                    }
                auto installed = std::find_if(model.installed.begin(), model.installed.end(),
                                              [&](const InstalledApp& candidate) { return candidate.path == url; });
                if (installed == model.installed.end()) return "The application at " + url + " could not be found.";
                if (installed->launchError) return installed->launchError;
                AppRecord app = launchedRecord(model, *installed, desktop->time().now());
                // The app is listed at once but unfinished: 1500 ms at uptime 40 makes it finish
                // at 41.5. The due time is in uptime, the clock runningOf compares with, while
                // launchDate comes from now().
                if (installed->launchMs > 0) {
                    app.finishedLaunching = false;
                    app.finishesLaunchingAt = desktop->time().uptime() + installed->launchMs / 1000.0;
                }
                model.apps.push_back(app);
                if (activates) model.frontmost = app.pid;
                return std::nullopt;
            });
        });
        // Runs on the launch thread, not the caller's, and after the change has returned, so the
        // callback does not run inside it. It is skipped when `use` reports that the work was not
        // done.
        if (done) completion(std::move(error));
    }).detach();
}

OpenResult Workspace::openApplication(const std::string& bundleId, bool activates) {
    // A slow launch takes its time outside the lock, as a real one would.
    double delay = desktop_.read([&](const DesktopModel& model) {
        // An app that already runs is only activated, so it costs no delay.
        if (runningWithBundle(model, bundleId)) return 0.0;
        for (const InstalledApp& installed : model.installed)
            if (installed.bundleId == bundleId) return installed.launchDelay;
        return 0.0;
    });
    if (delay > 0) desktop_.time().wait(delay);
    return desktop_.change([&](DesktopModel& model) -> OpenResult {
        // Looked up again because another thread may have launched the app during the wait;
        // without this, two records could share one bundle id.
        if (const AppRecord* app = runningWithBundle(model, bundleId)) {
            if (activates) model.frontmost = app->pid;
            return {runningOf(model, *app, desktop_.time().uptime()), std::nullopt};
        }
        auto installed = std::find_if(model.installed.begin(), model.installed.end(),
                                      [&](const InstalledApp& candidate) { return candidate.bundleId == bundleId; });
        if (installed == model.installed.end())
            return {std::nullopt, "The application with the bundle identifier " + bundleId + " could not be found."};
        // A failing launch is reported only after its delay has passed, and leaves neither a
        // record nor a new frontmost app.
        if (installed->launchError) return {std::nullopt, *installed->launchError};
        AppRecord app = launchedRecord(model, *installed, desktop_.time().now());
        model.apps.push_back(app);
        // Set before runningOf builds the result, so the returned entry already shows the app as
        // frontmost.
        if (activates) model.frontmost = app.pid;
        return {runningOf(model, model.apps.back(), desktop_.time().uptime()), std::nullopt};
    });
}

bool Workspace::activate(std::int32_t pid) {
    return desktop_.change([&](DesktopModel& model) {
        const AppRecord* app = model.app(pid);
        // An unknown or terminated pid leaves the frontmost app as it was.
        if (!app || app->terminated) return false;
        model.frontmost = pid;
        return true;
    });
}

std::optional<std::string> Workspace::executablePath(std::int32_t pid) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<std::string> {
        // The application's record comes first; a terminated app, or one without an executable
        // path, falls back to the process record, where an empty path counts as none.
        if (const AppRecord* app = model.app(pid); app && !app->terminated && app->executablePath) return app->executablePath;
        if (const ProcessRecord* record = process(model, pid); record && !record->path.empty()) return record->path;
        return std::nullopt;
    });
}

std::optional<std::int32_t> Workspace::parentPid(std::int32_t pid) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<std::int32_t> {
        // A process record takes precedence, so an app that has one reports the parent given
        // there.
        if (const ProcessRecord* record = process(model, pid)) return record->parent;
        if (model.app(pid)) return 1; // applications are started by launchd
        return std::nullopt;
    });
}

std::optional<std::int32_t> Workspace::responsiblePid(std::int32_t pid) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<std::int32_t> {
        // None has two meanings here: no record for the pid, or a record that names no responsible
        // process.
        if (const ProcessRecord* record = process(model, pid)) return record->responsible;
        return std::nullopt;
    });
}

// This and the settings below are read anew at each call, so a changed setting shows at the next
// one.
bool Workspace::darkAppearance() const {
    return desktop_.read([](const DesktopModel& model) { return model.settings.darkAppearance; });
}

bool Workspace::reduceMotion() const {
    return desktop_.read([](const DesktopModel& model) { return model.settings.reduceMotion; });
}

bool Workspace::reduceTransparency() const {
    return desktop_.read([](const DesktopModel& model) { return model.settings.reduceTransparency; });
}

bool Workspace::menuBarHidden() const {
    return desktop_.read([](const DesktopModel& model) { return model.settings.menuBarHidden; });
}

} // namespace platform::desktop

/*
 * Sets the alpha of registered windows according to whether the Dock is showing a full-screen
 * window at Mission Control's layer. Registration subscribes to space changes, and each change
 * runs a check. A check that finds Mission Control open starts a timer that repeats it, and the
 * first one to find it closed restores the windows and stops the timer. The table, subscription
 * flag and timer id sit in one shared Watch, used without a lock.
 */
#include "window-shim/MissionControl.h"

#include "platform/core/RunLoop.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WeakHandle.h"
#include "platform/ui/Window.h"
#include "platform/ui/Workspace.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using platform::WeakHandle;
using platform::Window;

namespace {

constexpr const char* dockBundleId = "com.apple.dock";
// Mission Control's full-screen window sits at this layer.
constexpr int missionControlLayer = 18;
constexpr double checkInterval = 0.25;

// The process-wide state of the watch; it lives on the main thread.
struct Watch {
    std::vector<WeakHandle<Window>> windows;
    // Stays false while registered windows have no application, so a later registration tries
    // again.
    bool subscribed = false;
    // Holds a value only while the timer runs; setTimerRunning decides by it.
    std::optional<platform::RunLoop::TimerId> timer;
};

Watch& watch() {
    static Watch* shared = new Watch; // never destroyed: the subscription outlives every window
    return *shared;
}

// Looked up anew at every check, so a restarted Dock is found under its new pid.
std::optional<std::int32_t> dockPid(platform::desktop::Desktop& desktop) {
    for (const auto& app : desktop.workspace().runningApplications()) {
        if (!app.terminated && app.bundleId == dockBundleId) return app.pid;
    }
    return std::nullopt;
}

bool isMissionControlOpen() {
    auto& desktop = platform::desktop::systemDesktop();
    auto dock = dockPid(desktop);
    // Without a running Dock the answer is closed, which gives the windows alpha 1.
    if (!dock) return false;
    auto screens = desktop.windowServer().displays();
    auto fillsAScreen = [&](const platform::Rect& bounds) {
        return std::any_of(screens.begin(), screens.end(), [&](const auto& screen) {
            // Only sizes are compared, not positions, with a tolerance below 1: a width of 1440.5
            // matches a 1440 screen, 1441 does not.
            return std::fabs(bounds.width - screen.frame.width) < 1 && std::fabs(bounds.height - screen.frame.height) < 1;
        });
    };
    for (const auto& window : desktop.windowServer().windowList(true)) {
        if (window.ownerPid == *dock && window.layer == missionControlLayer && fillsAScreen(window.bounds)) return true;
    }
    return false;
}

// Safe to call repeatedly with the same value: each tick asks for true again, and the stored id
// prevents a second timer.
void setTimerRunning(bool running) {
    Watch& state = watch();
    platform::RunLoop* loop = platform::RunLoop::main();
    if (running && !state.timer && loop) {
        state.timer = loop->addTimer(checkInterval, [] { MissionControl::check(); });
    } else if (!running && state.timer) {
        // This can run inside the timer's own callback, since a tick calls check.
        if (loop) loop->cancel(*state.timer);
        state.timer.reset();
    }
}

} // namespace

namespace MissionControl {

void registerWindow(Window& window) {
    Watch& state = watch();
    if (!state.subscribed && window.application()) {
        window.application()->workspace().activeSpaceDidChange.add([] { check(); });
        state.subscribed = true;
    }
    // Handles of destroyed windows are dropped first, so the table doesn't grow with dead entries.
    std::erase_if(state.windows, [](const auto& handle) { return !handle; });
    bool known =
        std::any_of(state.windows.begin(), state.windows.end(), [&](const auto& handle) { return handle.get() == &window; });
    if (!known) state.windows.emplace_back(&window);
}

void check() {
    bool open = isMissionControlOpen();
    Watch& state = watch();
    std::erase_if(state.windows, [](const auto& handle) { return !handle; });
    // Setting an alpha may run the host's observers; walk a copy.
    auto windows = state.windows;
    for (const auto& handle : windows) {
        // The handle is read at each step because an observer run by an earlier window may have
        // destroyed this one.
        if (Window* window = handle.get()) window->setAlphaValue(open ? 0 : 1);
    }
    setTimerRunning(open);
}

} // namespace MissionControl

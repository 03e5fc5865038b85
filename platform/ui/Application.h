#pragma once

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/EventMonitors.h"
#include "platform/ui/Notifier.h"
#include "platform/desktop/Screen.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class View;
class Window;
class WindowServer;
class Workspace;

// How the application shows itself: with a dock icon and menu bar (regular),
// without (accessory), or not at all (prohibited).
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

// Words for assistive technology to speak on behalf of an element, with a
// priority (50 is medium, 90 high).
struct AccessibilityAnnouncement {
    const View* element = nullptr;
    std::string text;
    int priority = 50;
};

// This process's application object: its activation state, its windows and
// key window, and the animator its layers share. It reads screens from the
// window server and settings from the workspace it is given.
class Application {
public:
    Application(WindowServer& server, Workspace& workspace, const Clock& clock, int processId);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    WindowServer& windowServer() const { return server_; }
    Workspace& workspace() const { return workspace_; }
    Animator& animator() { return animator_; }
    int processId() const { return processId_; }

    ActivationPolicy activationPolicy() const { return policy_; }
    void setActivationPolicy(ActivationPolicy policy) { policy_ = policy; }

    bool isActive() const { return active_; }
    void activate();
    // Resigning active takes key status from a window that needs an active
    // application (every window but a non-activating panel) and hides the
    // panels that hide on deactivation; activating shows those again.
    void deactivate();
    Notifier<> didBecomeActive;
    Notifier<> didResignActive;
    // The screens were added, removed or changed.
    Notifier<> didChangeScreenParameters;
    // Headless, an announcement reaches only whoever listens here.
    Notifier<const AccessibilityAnnouncement&> accessibilityAnnouncementRequested;

    std::vector<desktop::Screen> screens() const;
    // The screen of the key window, else the first screen; none without screens.
    std::optional<desktop::Screen> mainScreen() const;

    std::optional<Appearance> appearance() const { return appearance_; }
    void setAppearance(std::optional<Appearance> appearance) { appearance_ = appearance; }
    // The application's appearance, else the system's.
    Appearance effectiveAppearance() const;

    // Events. An event of this process passes the local monitors, then goes to
    // its window (key events without one to the key window). An event of
    // another application is seen only by the global monitors.
    EventMonitors& eventMonitors() { return monitors_; }
    // Both keep the window server's pointer, buttons and modifiers up to date.
    void sendEvent(const Event& event);
    void postGlobalEvent(const Event& event);
    // The event queue a modal loop reads while it tracks the pointer. Queued
    // events wait there until taken; taking one brings the window server's
    // pointer, buttons and modifiers up to date.
    void postEvent(const Event& event);
    // Takes the first queued event whose type is in `mask`; while there is
    // none, runs `loop` in the event-tracking mode, so timers of the common
    // modes and posted work go on meanwhile. None when nothing is left that
    // could bring one.
    std::optional<Event> nextEvent(std::uint64_t mask, RunLoop& loop);
    std::size_t queuedEventCount() const { return queued_.size(); }
    // Periodic events join the queue after `delay`, then every `period`
    // seconds, until stopped; starting again replaces the earlier ones.
    void startPeriodicEvents(RunLoop& loop, double delay, double period);
    void stopPeriodicEvents();
    static constexpr const char* eventTrackingMode = "eventTracking";

    // Sends an action to the key window's first responder and on up its
    // superviews until one performs it; false when none did.
    bool sendAction(std::string_view selector);

    // The pointer's shape, shared by every window.
    Cursor currentCursor() const { return cursor_; }
    void setCursor(Cursor cursor) { cursor_ = cursor; }

    const std::vector<Window*>& windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }

private:
    friend class Window;
    void add(Window& window);
    void remove(Window& window);
    void setKeyWindow(Window* window);
    void noteInput(const Event& event);

    WindowServer& server_;
    Workspace& workspace_;
    Animator animator_;
    int processId_;
    ActivationPolicy policy_ = ActivationPolicy::regular;
    bool active_ = false;
    std::optional<Appearance> appearance_;
    std::vector<Window*> windows_;
    std::vector<Window*> hiddenOnDeactivate_;
    Window* keyWindow_ = nullptr;
    EventMonitors monitors_;
    Cursor cursor_ = Cursor::arrow;
    Notifier<>::Token screensToken_ = 0;
    std::deque<Event> queued_;
    RunLoop* periodicLoop_ = nullptr;
    std::optional<RunLoop::TimerId> periodicStart_;
    std::optional<RunLoop::TimerId> periodicTimer_;
};

} // namespace platform

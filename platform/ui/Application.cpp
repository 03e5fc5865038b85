/*
 * Keeps the process's window list, key window and activation state, and routes input to windows
 * and monitors. Input arrives by three paths: `sendEvent` delivers at once, `postGlobalEvent`
 * reaches the global monitors, and `postEvent` queues for `nextEvent`. Each path passes through
 * `noteInput`, which mirrors pointer, buttons and modifiers into the window server. Windows are
 * held as plain pointers, entered by `add` and dropped by `remove`.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Panel.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <algorithm>
#include <utility>

namespace platform {

Application::Application(WindowServer& server, Workspace& workspace, const Clock& clock, int processId)
    : server_(server), workspace_(workspace), animator_(clock), processId_(processId) {
    screensToken_ = server_.screensDidChange.add([this] {
        // Walking a copy keeps the iteration valid if an update adds or removes a window.
        auto windows = windows_;
        for (Window* w : windows) w->updateOcclusionState();
        didChangeScreenParameters.post();
    });
}

// The periodic timers and the screen handler capture `this`, so both are withdrawn before the
// members go.
Application::~Application() {
    stopPeriodicEvents();
    server_.screensDidChange.remove(screensToken_);
    for (Window* w : windows_) w->applicationGone();
}

void Application::activate() {
    if (active_) return;
    active_ = true;
    // The list is emptied before any panel is shown, so a deactivation set off meanwhile collects
    // into a fresh one.
    auto hidden = std::exchange(hiddenOnDeactivate_, {});
    for (Window* w : hidden) w->orderFront();
    didBecomeActive.post();
}

void Application::deactivate() {
    if (!active_) return;
    active_ = false;
    if (keyWindow_ && !(keyWindow_->styleMask() & WindowStyle::nonactivatingPanel)) setKeyWindow(nullptr);
    auto windows = windows_;
    for (Window* w : windows) {
        auto* panel = dynamic_cast<Panel*>(w);
        // Panels already out of sight are skipped, so the next activation does not bring up one
        // that was hidden for another reason.
        if (!panel || !panel->hidesOnDeactivate || !panel->isVisible()) continue;
        panel->orderOut();
        hiddenOnDeactivate_.push_back(panel);
    }
    didResignActive.post();
}

std::vector<desktop::Screen> Application::screens() const { return server_.screens(); }

std::optional<desktop::Screen> Application::mainScreen() const {
    if (keyWindow_) {
        if (auto screen = keyWindow_->screen()) return screen;
    }
    auto screens = server_.screens();
    if (screens.empty()) return std::nullopt;
    return screens.front();
}

Appearance Application::effectiveAppearance() const {
    if (appearance_) return *appearance_;
    return workspace_.darkAppearance() ? Appearance::darkAqua : Appearance::aqua;
}

void Application::add(Window& window) { windows_.push_back(&window); }

// Also forgets a panel waiting to be shown again; otherwise `activate` would use a stale pointer.
// A key window leaves without a `resignedKey` call.
void Application::remove(Window& window) {
    if (keyWindow_ == &window) keyWindow_ = nullptr;
    std::erase(windows_, &window);
    std::erase(hiddenOnDeactivate_, &window);
}

// The old key window resigns before the new one becomes key, so observers
// never see two key windows.
void Application::setKeyWindow(Window* window) {
    if (keyWindow_ == window) return;
    Window* old = keyWindow_;
    // While `resignedKey` runs, `keyWindow()` answers null, neither the old window nor the new.
    keyWindow_ = nullptr;
    if (old) old->resignedKey();
    keyWindow_ = window;
    if (window) window->becameKey();
}

void Application::noteInput(const Event& event) {
    server_.setModifierFlags(event.modifierFlags);
    if (!event.isMouse()) return;
    Point global = event.locationInWindow;
    // Window coordinates become global by adding the frame's origin: (10, 20) in a window at (100,
    // 200) is (110, 220). Without a window the location is taken as global already.
    if (event.window) global = {global.x + event.window->frame().x, global.y + event.window->frame().y};
    server_.setMouseLocation(global);
    unsigned bit = 0;
    switch (event.type) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp: bit = 1; break;
    case EventType::rightMouseDown:
    case EventType::rightMouseUp: bit = 2; break;
    case EventType::otherMouseDown:
    case EventType::otherMouseUp: bit = 4; break;
    default: return;
    }
    bool down = event.type == EventType::leftMouseDown || event.type == EventType::rightMouseDown ||
                event.type == EventType::otherMouseDown;
    // Only this button's bit changes, so others stay held: right down while left is held gives 1 |
    // 2 = 3, then left up gives 3 & ~1 = 2.
    unsigned buttons = server_.pressedMouseButtons();
    server_.setPressedMouseButtons(down ? (buttons | bit) : (buttons & ~bit));
}

void Application::postGlobalEvent(const Event& event) {
    noteInput(event);
    monitors_.runGlobal(event);
}

void Application::sendEvent(const Event& event) {
    // Noted before the monitors run, so the server's state is current even when a monitor swallows
    // the event.
    noteInput(event);
    std::optional<Event> passed = monitors_.runLocal(event);
    if (!passed) return;
    // The window comes from what the monitors returned, which may differ from the event passed in.
    Window* window = passed->window;
    if (!window && passed->isKey()) window = keyWindow_;
    // Only this application's windows take its events.
    if (!window || std::find(windows_.begin(), windows_.end(), window) == windows_.end()) return;
    window->sendEvent(*passed);
}

void Application::postEvent(const Event& event) { queued_.push_back(event); }

std::optional<Event> Application::nextEvent(std::uint64_t mask, RunLoop& loop) {
    for (;;) {
        // Events outside the mask keep their place in the queue for a later call.
        auto match =
            std::find_if(queued_.begin(), queued_.end(), [mask](const Event& e) { return (mask & EventMask::of(e.type)) != 0; });
        if (match != queued_.end()) {
            Event event = *match;
            queued_.erase(match);
            // Noted on taking, not on posting, so the server's state matches the event the caller
            // is handling.
            noteInput(event);
            return event;
        }
        if (!loop.runSourceInMode(eventTrackingMode)) return std::nullopt;
    }
}

// A one-shot posts the first tick and then starts the repeating timer. The loop is kept by
// pointer, so it must live until `stopPeriodicEvents`.
void Application::startPeriodicEvents(RunLoop& loop, double delay, double period) {
    stopPeriodicEvents();
    periodicLoop_ = &loop;
    const Clock& clock = loop.clock();
    auto post = [this, &clock] {
        Event tick;
        tick.type = EventType::periodic;
        tick.timestamp = clock.uptime();
        postEvent(tick);
    };
    periodicStart_ = loop.postAfter(delay, [this, &loop, period, post] {
        // The one-shot has fired, so its id is dropped and a later stop cancels just the repeating
        // timer.
        periodicStart_.reset();
        post();
        periodicTimer_ = loop.addTimer(period, post);
    });
}

void Application::stopPeriodicEvents() {
    if (!periodicLoop_) return;
    if (periodicStart_) periodicLoop_->cancel(*periodicStart_);
    if (periodicTimer_) periodicLoop_->cancel(*periodicTimer_);
    periodicStart_.reset();
    periodicTimer_.reset();
    periodicLoop_ = nullptr;
    // Ticks already queued go too, or `nextEvent` could still return one after the stop.
    std::erase_if(queued_, [](const Event& e) { return e.type == EventType::periodic; });
}

bool Application::sendAction(std::string_view selector) {
    if (!keyWindow_) return false;
    for (View* v = keyWindow_->firstResponder(); v; v = v->superview()) {
        if (v->tryToPerform(selector)) return true;
    }
    return false;
}

} // namespace platform

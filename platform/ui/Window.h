#pragma once

#include "platform/desktop/Screen.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Notifier.h"
#include "platform/ui/WeakHandle.h"
#include "platform/ui/WindowConstants.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Animator;
class Application;
class TextView;
class UndoManager;
class View;
class WindowServer;
struct Event;
class WindowDelegate;

// A window of this process: a frame in global screen coordinates (y up), a
// content view filling it, a place in the window server's list, key status and
// a first responder. Nothing is shown: the view tree is drawn only when asked.
class Window : public WeakTarget {
public:
    Window(Application& application, const Rect& contentRect, unsigned styleMask = WindowStyle::borderless);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Application* application() const { return application_; }
    Animator* animator() const;
    int windowNumber() const { return number_; }

    unsigned styleMask() const { return styleMask_; }
    void setStyleMask(unsigned mask) { styleMask_ = mask; }
    int level() const { return level_; }
    void setLevel(int level);
    unsigned collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(unsigned behavior) { collectionBehavior_ = behavior; }
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores);
    bool acceptsMouseMovedEvents() const { return acceptsMouseMoved_; }
    void setAcceptsMouseMovedEvents(bool accepts) { acceptsMouseMoved_ = accepts; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool shadow) { hasShadow_ = shadow; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    // Not opaque over a clear background: the window shows only what its views draw.
    bool isClear() const { return !opaque_ && !(backgroundColor_.alpha > 0); }
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    const Rect& frame() const { return frame_; }
    // Moves and resizes the window (its content view follows); with `display`
    // the view tree is displayed at once, else it is marked for display.
    void setFrame(const Rect& frame, bool display);
    void setFrameOrigin(Point origin) { setFrame({origin.x, origin.y, frame_.width, frame_.height}, false); }
    // Draws the view tree now (here: forgets its dirty rectangles) and counts it.
    void display();
    int displayCount() const { return displayCount_; }

    View* contentView() const { return contentView_.get(); }
    void setContentView(std::shared_ptr<View> view);

    // Ordering. orderFront brings the window in front of its level;
    // orderFrontRegardless does so even when the application is not active.
    void orderFront();
    void orderFrontRegardless();
    void orderOut();
    // Orders the window directly above the window with that number, whichever
    // process owns it; in front of its level when there is no such window.
    void orderAbove(int windowNumber);
    void makeKeyAndOrderFront();
    // Orders the window out, giving up key status, and takes it off the window
    // server's list; ordering it front again brings it back under its number.
    void close();
    bool isVisible() const { return visible_; }
    // OcclusionState bits: visible while the window is on screen, not fully
    // transparent and over some screen (any place counts when there are no screens).
    unsigned occlusionState() const { return occlusion_; }

    // Key status. Only a window that can become key does; a window without a
    // title bar or resize bar cannot unless a subclass says so.
    virtual bool canBecomeKeyWindow() const;
    bool isKeyWindow() const;
    void makeKeyWindow();
    void resignKeyWindow();

    // The view that takes key events, or null when the window itself does.
    View* firstResponder() const { return firstResponder_; }
    // Asks the current first responder to resign and the new one to accept and
    // become first responder; false (the window keeping focus) when either refuses.
    bool makeFirstResponder(View* responder);

    // Events. Mouse presses go to the view under the pointer (which becomes
    // first responder when it accepts), drags and releases to the view that
    // took the press, scrolls to the view under the pointer, keys to the first
    // responder after the key equivalents had their chance (Command or Control
    // held). Tracking areas hear the pointer enter, move and leave. A window
    // that ignores mouse events drops them.
    void sendEvent(const Event& event);
    // Offers a key equivalent to the view tree; true when a view took it.
    virtual bool performKeyEquivalent(const Event& event);
    // The deepest shown view under a point in the window's coordinates.
    View* viewAt(Point locationInWindow) const;
    // Where the pointer is now, in the window's coordinates, whatever events
    // are still queued: the window server's global pointer against the frame.
    Point mouseLocationOutsideOfEventStream() const;

    // The window's undo manager, shared by its text views.
    UndoManager& undoManager();
    // The text view that edits the window's text fields, one field at a time.
    const std::shared_ptr<TextView>& fieldEditor();

    // The screen holding most of the frame, or none.
    std::optional<desktop::Screen> screen() const;
    // The backing scale of the window's screen; 2 when it is on none.
    double backingScaleFactor() const;

    std::optional<Appearance> appearance() const { return appearance_; }
    void setAppearance(std::optional<Appearance> appearance) { appearance_ = appearance; }
    // The window's appearance, else the application's, else the system's.
    Appearance effectiveAppearance() const;

    WindowDelegate* delegate() const { return delegate_; }
    void setDelegate(WindowDelegate* delegate) { delegate_ = delegate; }
    Notifier<> didBecomeKey;
    Notifier<> didResignKey;
    Notifier<> didChangeOcclusionState;

    // Recomputes the occlusion state, telling the delegate when it changed.
    void updateOcclusionState();

private:
    friend class Application;
    friend class View;
    void becameKey();
    void applicationGone();
    void resignedKey();
    void putOnScreen();
    void registerWithServer();
    WindowServer* server() const;
    // Forgets a view that leaves the window, so that no event reaches it later.
    void forgetView(const View& view);
    void trackPointer(const Event& event);
    void updateCursor(const Event& event);

    Application* application_;
    int number_ = 0;
    bool registered_ = false;
    unsigned styleMask_;
    int level_ = WindowLevel::normal;
    unsigned collectionBehavior_ = 0;
    bool ignoresMouseEvents_ = false;
    bool acceptsMouseMoved_ = false;
    bool opaque_ = true;
    // Windows with a frame cast a shadow; borderless ones do not.
    bool hasShadow_;
    Color backgroundColor_ = Color::grey(0.93);
    double alpha_ = 1;
    std::string title_;
    Rect frame_;
    int displayCount_ = 0;
    std::shared_ptr<View> contentView_;
    bool visible_ = false;
    unsigned occlusion_ = 0;
    View* firstResponder_ = nullptr;
    std::optional<Appearance> appearance_;
    WindowDelegate* delegate_ = nullptr;
    View* pressedView_ = nullptr;
    // The tracking areas (view, area id) the pointer is inside.
    std::vector<std::pair<View*, std::uint64_t>> insideAreas_;
    std::unique_ptr<UndoManager> undoManager_;
    std::shared_ptr<TextView> fieldEditor_;
};

} // namespace platform

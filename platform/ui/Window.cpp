/*
 * Holds a window's state, mirrors it into the window server's record and routes events to views.
 * Setters store the value here first and then pass it to `server()`, which is null while the
 * window is unregistered; `registerWithServer()` later copies the stored values into a new record.
 * Presses, focus and hover are remembered as plain view pointers in `pressedView_`,
 * `firstResponder_` and `insideAreas_`, which own nothing, so `forgetView()` has to drop a view
 * from all three. Delegate and view callbacks can call back into the window, so state is stored
 * before they run.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UndoManager.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowDelegate.h"
#include "platform/ui/WindowServer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The capture's fill for an opaque background; none for a clear or translucent one.
std::string fillOf(const Color& color) {
    // Translucent and clear colors both give an empty string; the separate clear flag sent to the
    // server is what tells a see-through window from a tinted one.
    if (color.alpha < 1) return {};
    // A component of 0.93 becomes 237.15, rounds to 237 and splits into 14 and 13, written "ed".
    // The clamp keeps both digit indexes within 0 to 15 for components beyond 0 to 1.
    auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    static const char* digits = "0123456789abcdef";
    std::string text = "#";
    for (double c : {color.red, color.green, color.blue}) {
        text += digits[byte(c) / 16];
        text += digits[byte(c) % 16];
    }
    return text;
}

// Both sides must be tested before multiplying: rectangles apart on both axes give two negative
// sides, say -10 and -10, whose product would look like an overlap of 100. Rectangles that only
// touch count as 0.
double overlapArea(const Rect& a, const Rect& b) {
    double w = std::fmin(a.maxX(), b.maxX()) - std::fmax(a.x, b.x);
    double h = std::fmin(a.maxY(), b.maxY()) - std::fmax(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

// Registration comes first, so the window already has its number when the application adds it and
// when the content view is attached. The window starts off screen.
Window::Window(Application& application, const Rect& contentRect, unsigned styleMask)
    : application_(&application), styleMask_(styleMask), hasShadow_(styleMask != WindowStyle::borderless), frame_(contentRect) {
    registerWithServer();
    application.add(*this);
    setContentView(std::make_shared<View>(Rect{0, 0, frame_.width, frame_.height}));
}

// The content view is shared and may outlive the window, so it is detached first, while the
// window's members still exist. After `applicationGone()` there is no list left to leave.
Window::~Window() {
    if (contentView_) contentView_->moveToWindow(nullptr);
    if (!application_) return;
    application_->remove(*this);
    if (registered_) application_->windowServer().unregisterWindow(number_);
}

// The window server while the window is on its list.
WindowServer* Window::server() const { return application_ && registered_ ? &application_->windowServer() : nullptr; }

// Joins the window server's list off screen, under the number the window had, if any.
void Window::registerWithServer() {
    WindowInfo info;
    info.number = number_;
    info.frame = frame_;
    info.level = level_;
    info.ownerPid = application_->processId();
    info.title = title_;
    info.alpha = alpha_;
    info.ignoresMouseEvents = ignoresMouseEvents_;
    info.color = fillOf(backgroundColor_);
    info.clear = isClear();
    // The first call passes 0 and gets a fresh number. After `close()` the old number is asked for
    // again, but the server gives another if a record already uses it, so the answer must be
    // stored.
    number_ = application_->windowServer().registerWindow(info);
    registered_ = true;
}

void Window::setIgnoresMouseEvents(bool ignores) {
    ignoresMouseEvents_ = ignores;
    if (WindowServer* s = server()) s->setIgnoresMouseEvents(number_, ignores);
}

void Window::setBackgroundColor(const Color& color) {
    backgroundColor_ = color;
    if (WindowServer* s = server()) {
        s->setColor(number_, fillOf(color));
        // The clear flag depends on the color too. On a non-opaque window, going from alpha 0 to
        // 0.5 leaves the fill empty but ends the clear state.
        s->setClear(number_, isClear());
    }
}

void Window::setOpaque(bool opaque) {
    opaque_ = opaque;
    if (WindowServer* s = server()) s->setClear(number_, isClear());
}

Animator* Window::animator() const { return application_ ? &application_->animator() : nullptr; }

void Window::setLevel(int level) {
    level_ = level;
    if (WindowServer* s = server()) s->setLevel(number_, level);
}

void Window::setAlphaValue(double alpha) {
    alpha_ = alpha;
    if (WindowServer* s = server()) s->setAlpha(number_, alpha);
    // Alpha takes part in the occlusion state: at 0 the window counts as not visible even while it
    // is ordered in.
    updateOcclusionState();
}

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    if (WindowServer* s = server()) s->setTitle(number_, title_);
}

// The server's record and the content view are updated before the delegate hears of the change.
// Going from {0, 0, 100, 100} to {10, 0, 100, 50} reports a move and then a resize; setting an
// equal frame reports neither, though the view tree is still displayed or marked.
void Window::setFrame(const Rect& frame, bool display) {
    Rect old = frame_;
    frame_ = frame;
    if (WindowServer* s = server()) s->setFrame(number_, frame);
    if (contentView_) contentView_->setFrame({0, 0, frame.width, frame.height});
    if (display)
        this->display();
    else if (contentView_)
        contentView_->setNeedsDisplay(true);
    updateOcclusionState();
    if (!delegate_) return;
    if (old.x != frame.x || old.y != frame.y) delegate_->windowDidMove(*this);
    if (old.width != frame.width || old.height != frame.height) delegate_->windowDidResize(*this);
}

void Window::display() {
    if (contentView_) contentView_->displayIfNeeded();
    ++displayCount_;
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (contentView_) {
        // Focus leaves with the old tree, even from a view that refuses to resign.
        if (!makeFirstResponder(nullptr)) firstResponder_ = nullptr;
        contentView_->moveToWindow(nullptr);
    }
    // Null is accepted and leaves the window without content, which is why the other methods test
    // `contentView_`. Otherwise the window holds its reference before the view leaves its former
    // superview, so that removal cannot destroy it.
    contentView_ = std::move(view);
    if (!contentView_) return;
    contentView_->removeFromSuperview();
    contentView_->setFrame({0, 0, frame_.width, frame_.height});
    contentView_->moveToWindow(this);
}

void Window::putOnScreen() {
    visible_ = true;
    // A closed window has no record, so it must register again before it can be ordered.
    // Registration leaves the new record off screen; the ordering call below is what shows it.
    if (application_ && !registered_) registerWithServer();
    if (WindowServer* s = server()) s->orderFront(number_);
    updateOcclusionState();
}

void Window::orderFront() { putOnScreen(); }
void Window::orderFrontRegardless() { putOnScreen(); }

void Window::orderAbove(int windowNumber) {
    visible_ = true;
    if (application_ && !registered_) registerWithServer();
    if (WindowServer* s = server()) s->orderAbove(number_, windowNumber);
    updateOcclusionState();
}

void Window::orderOut() {
    // Off the screen first, then the key goes: whoever hears of the resign may
    // put the window back.
    const bool wasKey = isKeyWindow();
    visible_ = false;
    if (WindowServer* s = server()) s->orderOut(number_);
    updateOcclusionState();
    if (wasKey) resignKeyWindow();
}

void Window::makeKeyAndOrderFront() {
    putOnScreen();
    makeKeyWindow();
}

void Window::close() {
    orderOut();
    if (!application_ || !registered_) return;
    // `number_` is kept so that ordering the window in later can ask for it again. The application
    // is not told to remove the window here; that happens in the destructor.
    application_->windowServer().unregisterWindow(number_);
    registered_ = false;
}

// Either bit is enough: titled (1) or resizable (8) passes, while borderless (0) or closable alone
// (2) does not.
bool Window::canBecomeKeyWindow() const { return (styleMask_ & (WindowStyle::titled | WindowStyle::resizable)) != 0; }

// Key status is not stored in the window. The application holds the one key window, so two windows
// cannot both claim it.
bool Window::isKeyWindow() const { return application_ && application_->keyWindow() == this; }

void Window::makeKeyWindow() {
    if (application_ && canBecomeKeyWindow()) application_->setKeyWindow(this);
}

void Window::resignKeyWindow() {
    if (isKeyWindow()) application_->setKeyWindow(nullptr);
}

// The application went first: the window stays, without a server or animator, and
// leaves the window list with it.
void Window::applicationGone() {
    // The server is reached through `application_`, so the record must go before the pointer is
    // cleared. The views refresh last, when `animator()` already returns null.
    if (registered_) application_->windowServer().unregisterWindow(number_);
    registered_ = false;
    application_ = nullptr;
    if (contentView_) contentView_->refreshAnimator();
}

void Window::becameKey() {
    if (delegate_) delegate_->windowDidBecomeKey(*this);
    didBecomeKey.post();
}

void Window::resignedKey() {
    if (delegate_) delegate_->windowDidResignKey(*this);
    didResignKey.post();
}

bool Window::makeFirstResponder(View* responder) {
    // Asking for the current responder again succeeds without any resign or become calls, and so
    // does asking for none when there is none.
    if (responder == firstResponder_) return true;
    if (responder && responder->window() != this) return false;
    // A refusal here leaves focus where it was. A refusal by the new view further down comes after
    // the old one has resigned, so then no view has focus.
    if (firstResponder_ && !firstResponder_->resignFirstResponder()) return false;
    // Cleared before the new view is asked, so that a non-null value afterwards can only come from
    // a nested call made while it was becoming first responder.
    firstResponder_ = nullptr;
    if (!responder) return true;
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) return false;
    // A responder may hand focus on while becoming first responder (a text
    // field to its field editor); that choice stands.
    if (!firstResponder_) firstResponder_ = responder;
    return true;
}

std::optional<desktop::Screen> Window::screen() const {
    if (!application_) return std::nullopt;
    std::optional<desktop::Screen> best;
    double bestArea = 0;
    for (const auto& s : application_->screens()) {
        double area = overlapArea(frame_, application_->windowServer().frameOf(s));
        // The strict comparison leaves out screens without overlap and gives a tie to the screen
        // listed first. A frame with 60 of its 100 points of width on one screen and 40 on the
        // next picks the former.
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

double Window::backingScaleFactor() const {
    auto s = screen();
    return s ? s->scale : 2;
}

Appearance Window::effectiveAppearance() const {
    if (appearance_) return *appearance_;
    return application_ ? application_->effectiveAppearance() : Appearance::aqua;
}

void Window::updateOcclusionState() {
    bool onSomeScreen = application_ && application_->windowServer().onSomeScreen(frame_);
    unsigned state = visible_ && alpha_ > 0 && onSomeScreen ? OcclusionState::visible : 0;
    // Unchanged results end here, so callers may recompute freely. The new state is stored before
    // anyone is told, so a handler that triggers another recomputation with the same outcome does
    // not cause a second notice.
    if (state == occlusion_) return;
    occlusion_ = state;
    if (delegate_) delegate_->windowDidChangeOcclusionState(*this);
    didChangeOcclusionState.post();
}

UndoManager& Window::undoManager() {
    if (!undoManager_) undoManager_ = std::make_unique<UndoManager>();
    return *undoManager_;
}

// Built on first use as a plain-text, non-wrapping editor, then kept, so each call returns the
// same view.
const std::shared_ptr<TextView>& Window::fieldEditor() {
    if (!fieldEditor_) {
        fieldEditor_ = std::make_shared<TextView>();
        fieldEditor_->isFieldEditor = true;
        fieldEditor_->isRichText = false;
        fieldEditor_->setWrapsLines(false);
    }
    return fieldEditor_;
}

// Views are compared by address only. Hover entries are dropped without a `mouseExited` call,
// since the view is on its way out.
void Window::forgetView(const View& view) {
    if (pressedView_ == &view) pressedView_ = nullptr;
    // A focused view destroyed with its tree must not stay first responder.
    if (firstResponder_ == &view) firstResponder_ = nullptr;
    std::erase_if(insideAreas_, [&](const auto& entry) { return entry.first == &view; });
}

// For a flipped content view the point is mirrored within the window's height: with a height of
// 300, y 280 measured from the bottom becomes 20 from the top.
View* Window::viewAt(Point p) const {
    if (!contentView_) return nullptr;
    // The content view's frame is read the way the content view runs.
    Point outer = contentView_->isFlipped() ? Point{p.x, frame_.height - p.y} : p;
    return contentView_->hitTest(outer);
}

bool Window::performKeyEquivalent(const Event& event) { return contentView_ && contentView_->performKeyEquivalent(event); }

// With the pointer at {500, 400} and the frame's origin at {450, 300} the result is {50, 100}. The
// point may lie outside the window, and it is the origin when there is no application.
Point Window::mouseLocationOutsideOfEventStream() const {
    if (!application_) return {};
    Point global = application_->windowServer().mouseLocation();
    return {global.x - frame_.x, global.y - frame_.y};
}

void Window::sendEvent(const Event& event) {
    if (event.isMouse() && ignoresMouseEvents_) return;
    switch (event.type) {
    case EventType::keyDown:
        if (event.has(ModifierFlags::command | ModifierFlags::control) && performKeyEquivalent(event)) return;
        if (firstResponder_) firstResponder_->keyDown(event);
        return;
    case EventType::keyUp:
        if (firstResponder_) firstResponder_->keyUp(event);
        return;
    case EventType::flagsChanged: return;
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown: {
        View* view = viewAt(event.locationInWindow);
        // Recorded before any callback runs, because making the window key or moving focus can
        // change the view tree.
        pressedView_ = view;
        if (!view) return;
        bool wasKey = isKeyWindow();
        if (!wasKey && canBecomeKeyWindow()) makeKeyWindow();
        // A click that only brought the window forward stops here unless the view wants it.
        if (!wasKey && isKeyWindow() && !view->acceptsFirstMouse(&event)) {
            pressedView_ = nullptr;
            return;
        }
        // Focus stays put when it already lies inside the clicked view, so clicking a text field
        // does not take focus from an editor placed within it.
        if (view->acceptsFirstResponder() && firstResponder_ != view &&
            !(firstResponder_ && firstResponder_->isDescendantOf(*view)))
            makeFirstResponder(view);
        // A handler run above may have taken the view out of the window or started another press;
        // the press is then not delivered.
        if (pressedView_ != view) return;
        if (event.type == EventType::leftMouseDown)
            view->mouseDown(event);
        else if (event.type == EventType::rightMouseDown)
            view->rightMouseDown(event);
        return;
    }
    case EventType::leftMouseDragged:
        trackPointer(event);
        if (pressedView_) pressedView_->mouseDragged(event);
        return;
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp: {
        View* view = pressedView_;
        // Cleared before the handler runs, so the release ends the press even if the handler
        // changes the view tree. The release goes to the pressed view wherever the pointer is now.
        pressedView_ = nullptr;
        if (!view) return;
        if (event.type == EventType::leftMouseUp)
            view->mouseUp(event);
        else if (event.type == EventType::rightMouseUp)
            view->rightMouseUp(event);
        return;
    }
    case EventType::mouseMoved:
    case EventType::mouseEntered:
    case EventType::mouseExited:
        updateCursor(event);
        trackPointer(event);
        // This delivery to the first responder is opt-in and separate from tracking areas, which
        // `trackPointer()` has already served.
        if (event.type == EventType::mouseMoved && acceptsMouseMoved_ && firstResponder_) firstResponder_->mouseMoved(event);
        return;
    case EventType::scrollWheel:
        if (View* view = viewAt(event.locationInWindow)) view->scrollWheel(event);
        return;
    default: return;
    }
}

void Window::updateCursor(const Event& event) {
    if (!application_) return;
    // The nearest view with a cursor wins, searching from the deepest view outward. If none has
    // one, the current cursor stays.
    for (View* v = viewAt(event.locationInWindow); v; v = v->superview()) {
        if (auto cursor = v->cursor()) {
            application_->setCursor(*cursor);
            return;
        }
    }
}

namespace {

// `target` is only compared, not dereferenced, so the search works even for a view that has since
// been destroyed.
bool holds(const View& root, const View* target) {
    if (&root == target) return true;
    for (const auto& sub : root.subviews()) {
        if (holds(*sub, target)) return true;
    }
    return false;
}

void collectTracking(View& view, std::vector<View*>& out) {
    if (!view.trackingAreas().empty()) out.push_back(&view);
    for (const auto& sub : view.subviews()) collectTracking(*sub, out);
}

} // namespace

void Window::trackPointer(const Event& event) {
    if (!contentView_) return;
    std::vector<View*> owners;
    collectTracking(*contentView_, owners);
    for (View* view : owners) {
        // An earlier owner's handler may have removed this one.
        if (!contentView_ || !holds(*contentView_, view)) continue;
        // A copy, because a handler called in the loop may add or remove the view's tracking
        // areas.
        auto areas = view->trackingAreas();
        for (const auto& area : areas) {
            bool active = area.has(TrackingOptions::activeAlways) ||
                          (area.has(TrackingOptions::activeInKeyWindow) && isKeyWindow()) ||
                          (area.has(TrackingOptions::activeInActiveApp) && application_ && application_->isActive()) ||
                          (area.has(TrackingOptions::activeWhenFirstResponder) && firstResponder_ == view);
            if (event.type == EventType::leftMouseDragged && !area.has(TrackingOptions::enabledDuringMouseDrag)) active = false;
            // An inactive area counts as not containing the pointer, whatever its rectangle.
            bool inside =
                active && !view->isHiddenOrHasHiddenAncestor() && view->trackingRect(area).contains(event.locationIn(view));
            std::pair<View*, std::uint64_t> key{view, area.id};
            auto known = std::find(insideAreas_.begin(), insideAreas_.end(), key);
            bool wasInside = known != insideAreas_.end();
            Event copy = event;
            if (inside && !wasInside) {
                insideAreas_.push_back(key);
                copy.type = EventType::mouseEntered;
                if (area.has(TrackingOptions::mouseEnteredAndExited)) view->mouseEntered(copy);
            } else if (!inside && wasInside && active) {
                // Erased before the view is told: the handler may change `insideAreas_`, which
                // would invalidate `known`.
                insideAreas_.erase(known);
                copy.type = EventType::mouseExited;
                if (area.has(TrackingOptions::mouseEnteredAndExited)) view->mouseExited(copy);
            } else if (!inside && wasInside) {
                // An area that turned inactive is dropped without `mouseExited`. For example, a
                // drag over an area not enabled for drags removes it, and the next move inside
                // sends `mouseEntered` again.
                insideAreas_.erase(known);
            }
            // The view may have left the window while it was told.
            if (view->window() != this) break;
            // A move that crosses into an area can send both calls, `mouseEntered` first and then
            // `mouseMoved`.
            if (inside && event.type == EventType::mouseMoved && area.has(TrackingOptions::mouseMoved)) {
                copy.type = EventType::mouseMoved;
                view->mouseMoved(copy);
                if (view->window() != this) break;
            }
        }
    }
}

} // namespace platform

// The pointer: presses on the notch, clicks, hover, click-through, click-away,
// the hint's Escape, scroll gestures and the drop bar.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/WindowServer.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

// Turns pointer position, buttons and scrolling into surface state and host events. syncCursor is
// the centre: from the current pointer it decides whether the window takes the mouse or lets it
// through, and reports hover changes. The press methods feed it through pressInWindow_ and
// pointerTrack_.notchPress, which keep the mouse with the window during a press. Clicks,
// click-away, Escape and scrolling each test the state first and then emit an event or open or
// close the thread. The drop bar only sets a new spring target.
bool restShape(std::optional<CompanionDrawn> drawn) {
    return drawn == CompanionDrawn::rest || drawn == CompanionDrawn::hover || drawn == CompanionDrawn::status;
}

} // namespace

platform::Point Surface::pointerInView() const {
    return view_->convertFrom(window_->mouseLocationOutsideOfEventStream(), nullptr);
}

platform::Json Surface::pointerEventXY() const { return screenXY(application_.windowServer().mouseLocation()); }

bool Surface::paintedAt(platform::Point point) const {
    if (snapshot_.state == SurfaceState::dormant) {
        // The dormant state may draw no body at all, so the shape path alone does not prove that
        // something is visible there.
        bool bodyShown = view_->virtualIsland || restShape(view_->companionDrawn);
        if (!bodyShown || view_->restHidden) return false;
    }
    return view_->surfaceAlpha > 0.05 && view_->shapePath.contains(point);
}

void Surface::beginWindowPress(platform::Point point) { pressInWindow_ = paintedAt(point); }

bool Surface::beginNotchPress(platform::Point point, int clickCount) {
    const Layout& layout = snapshot_.layout;
    bool talk = snapshot_.state == SurfaceState::hint && hintPressIsTalk(point.x, layout.control("hintClose"));
    // With a companion only its "ear" counts as the talk area; otherwise the notch or the talk
    // part of the hint does.
    bool onTalk =
        layout.companion ? companionTarget(point) == std::optional<std::string>("ear") : layout.notch.contains(point) || talk;
    bool islandRestVisible = (view_->virtualIsland || restShape(layout.companion)) && !presence_.restHidden;
    if (!pressCanPeel(snapshot_.state, islandRestVisible, onTalk, clickCount)) return false;
    // Any earlier press is ended before the new one is stored, and only after the new one is
    // accepted, so a refused press leaves the current one alone.
    endNotchPress(false);
    NotchPress press;
    press.downView = point;
    press.downScreen = application_.windowServer().mouseLocation();
    press.clickCount = clickCount;
    // Uses the media clock because syncCursor subtracts this from the same clock for its watchdog.
    press.startedAt = loop_.clock().mediaTime();
    pointerTrack_.notchPress = press;
    installNotchPressMonitors();
    // Must follow the assignment of notchPress, since syncCursor reads it to keep the window
    // taking the mouse.
    syncCursor();
    return true;
}

void Surface::viewClicked(platform::Point point, int clickCount) {
    const Layout& layout = snapshot_.layout;
    if (layout.companion) {
        if (auto key = companionPressKey(layout.controls, point)) flashCompanionPress(*key);
        companionClicked(point);
        return;
    }
    bool talk = snapshot_.state == SurfaceState::hint && hintPressIsTalk(point.x, layout.control("hintClose"));
    bool onNotch = layout.notch.contains(point);
    // Tested first, or a double click on the notch would be sent as "notch". While listening, a
    // double click counts wherever it lands, but a single click still has to hit the notch.
    if (clickCount > 1 && (talk || onNotch || snapshot_.state == SurfaceState::listening)) {
        emitEvent("notchType");
    } else if (onNotch) {
        emitEvent("notch");
    } else if (talk) {
        emitEvent("hint");
    }
}

bool Surface::companionContextMenu(platform::Point point) {
    if (!snapshot_.layout.companion || !view_->shapePath.contains(point)) return false;
    // Returning false tells the caller that no menu was asked for.
    if (runMode == RunMode::probe || runMode == RunMode::snapshot) return false;
    emitTyped("contextMenu", pointerEventXY());
    return true;
}

void Surface::syncCursor() {
    if (!window_->isVisible()) {
        // A window that is not visible must let clicks through. The early return leaves the hover
        // flags as they were.
        if (!window_->ignoresMouseEvents()) window_->setIgnoresMouseEvents(true);
        syncFastCursorPoll(false);
        return;
    }
    platform::Point p = pointerInView();
    bool painted = paintedAt(p);
    bool mouseDown = (application_.windowServer().pressedMouseButtons() & 1u) != 0;
    // Bit 0 is the primary button. Its release is noticed here, so pressInWindow_ lasts until the
    // first sync after the button goes up.
    if (!mouseDown) pressInWindow_ = false;

    bool open = isOpenPanelState(snapshot_.state) && !presence_.hidden;
    bool composeLive = (compose_.composeFocused || !compose_.composeDraft.empty()) && open;
    bool draftEditLive = open && draftEditorChanged();

    bool pressHeld = pressInWindow_ && mouseDown;
    bool interactive = false;
    if (presence_.restHidden && !presence_.restBodyOut) {
        interactive = wantsInteractive(painted, pressHeld, assets_.dropActive, mouseDown, false);
    } else {
        // The negative inset widens the notch by 8 on each side: one from 100 to 300 is tested as
        // 92 to 308. The height is unchanged.
        platform::Rect footprint = snapshot_.layout.notch.insetBy(-8, 0);
        interactive = wantsInteractive(painted, pressHeld, assets_.dropActive, mouseDown, footprint.contains(p));
    }

    double now = loop_.clock().mediaTime();
    // Runs before takesMouse is worked out, because a notchPress still set there keeps the window
    // taking the mouse.
    if (pointerTrack_.notchPress && pressWatchdogFires(!mouseDown, now - pointerTrack_.notchPress->startedAt)) {
        endNotchPress(false);
    }

    bool takesMouse = interactive || pointerTrack_.notchPress.has_value();
    if (window_->ignoresMouseEvents() != !takesMouse) window_->setIgnoresMouseEvents(!takesMouse);
    syncFastCursorPoll(samplesCursorFast(takesMouse, composeLive, draftEditLive, window_->allowKey && !presence_.hidden));

    // Hover over the resting notch or the hint's bar.
    const Layout& layout = snapshot_.layout;
    bool hoverDriven = false;
    bool over = false;
    if (!layout.companion) {
        hoverDriven = hoverReveals(snapshot_.state, presence_.restHidden);
        over = hoverDriven && hoverRegion(snapshot_.state, layout.bar, layout.notch).contains(p);
    } else {
        hoverDriven = companionHoverReveals(layout.companion, presence_.restHidden);
        // The side margin is the smallest of three limits and never negative. With flareR 5 and a
        // bar 100 wide they are 7, 4 and 40, so the region grows by 4 on each side.
        double pad = std::max(0.0, std::min({7.0, 0.8 * layout.flareR, 0.4 * layout.bar.width}));
        platform::Rect region{layout.bar.minX() - pad, 0, layout.bar.width + 2 * pad, layout.bar.height};
        over = hoverDriven && region.contains(p);
    }
    // The flag is stored even when no event goes out. If the state stops revealing on hover, over
    // turns false and the flag is cleared silently.
    if (over != presence_.hoverInNotch) {
        presence_.hoverInNotch = over;
        if (hoverDriven && runMode == RunMode::normal) emitTyped("hover", {{"over", over}});
    }

    const platform::Point& last = pointerTrack_.lastPointerPos;
    // The saved position moves only past this threshold, so slow drift adds up: two steps of 0.3
    // in one direction count as a move on the second.
    if (std::abs(p.x - last.x) > 0.5 || std::abs(p.y - last.y) > 0.5) {
        pointerTrack_.lastPointerPos = p;
        pointerTrack_.lastPointerMovedAt = now;
    }

    bool panelOver = panelHoverOver(snapshot_.state, painted);
    // Needs the move time updated just above, so that the current movement already counts as
    // recent.
    bool panelActive = panelOver && pointerRecentlyMoved(now, pointerTrack_.lastPointerMovedAt);
    if (panelOver != pointerTrack_.panelHoverOver || panelActive != pointerTrack_.panelHoverActive) {
        pointerTrack_.panelHoverOver = panelOver;
        pointerTrack_.panelHoverActive = panelActive;
        if (runMode == RunMode::normal) emitTyped("panelHover", {{"over", panelOver}, {"active", panelActive}});
    }

    syncCopyChip(p, painted);
}

void Surface::reportClickAway() {
    // An empty path means there is no shape to be outside of, so no click is reported as away.
    if (runMode != RunMode::normal || presence_.hidden || !window_->isVisible() || view_->shapePath.isEmpty()) return;
    platform::Point p = pointerInView();
    if (clickAwayFires(snapshot_.state, view_->surfaceAlpha > 0.05, view_->shapePath.contains(p))) emitTyped("clickAway", {});
}

void Surface::syncRestEscapeMonitor() {
    if (runMode != RunMode::normal) return;
    auto& monitors = application_.eventMonitors();
    // The monitor exists only during the hint. Calling this again in the same state changes
    // nothing, as both branches check whether one is installed.
    if (snapshot_.state != SurfaceState::hint) {
        if (pointerTrack_.restEscapeMonitor) monitors.removeMonitor(*pointerTrack_.restEscapeMonitor);
        pointerTrack_.restEscapeMonitor.reset();
        return;
    }
    if (pointerTrack_.restEscapeMonitor) return;
    // The handler holds only a weak reference, so it neither keeps the surface alive nor uses it
    // once gone. State and hover are read at the time of the key press.
    std::weak_ptr<Surface*> weak = self_;
    pointerTrack_.restEscapeMonitor =
        monitors.addGlobalMonitor(platform::EventMask::keyDown, [weak](const platform::Event& event) {
            auto self = weak.lock();
            if (!self) return;
            Surface& s = **self;
            if (restEscapeHides(s.snapshot_.state, event.keyCode, s.presence_.hoverInNotch)) s.emitEvent("hide");
        });
}

void Surface::handleScroll(const platform::Event& event) {
    if (runMode != RunMode::normal || presence_.hidden || !window_->isVisible()) return;
    if (pointer_.scrolledBack && reader_.threadScroll) {
        reader_.threadScroll->scrollWheel(event);
        emitScrollState(false);
        // Checked after the event was passed on, so threadAtBottom sees the new position. Only
        // downward scrolling by hand at the bottom builds the run; momentum, a turn upward or
        // remaining content starts it again from 0.
        if (event.momentumPhase != platform::ScrollPhase::none || !(event.scrollingDeltaY < 0) || !threadAtBottom()) {
            pointer_.scrollRun = 0;
            return;
        }
        pointer_.scrollRun = scrollAccumulate(pointer_.scrollRun, event.scrollingDeltaY);
        if (pointer_.scrollRun <= -scrollExitRun) setThreadOpen(false);
        return;
    }
    // Momentum neither opens nor closes the thread here, and the run is kept as it is.
    if (event.momentumPhase != platform::ScrollPhase::none) return;
    pointer_.scrollRun = scrollAccumulate(pointer_.scrollRun, event.scrollingDeltaY);
    auto flip = scrollFlip(snapshot_.state, historyRows(snapshot_.payload), view_->surfaceAlpha > 0.05, pointer_.scrolledBack,
                           pointer_.scrollRun);
    if (flip) setThreadOpen(*flip);
}

void Surface::applyDropTargetBar() {
    view_->surfaceAlpha = 1;
    applyMaterial();
    if (!presence_.hidden) window_->orderFrontRegardless();
    const platform::Rect& notch = snapshot_.layout.notch;
    double left = notch.minX() - 14;
    double right = window_->frame().width - notch.maxX() - 14;
    double grow = 160;
    // The full 160 needs 80 free on each side after a margin of 14. With 60 beside the notch on
    // the tighter side, 46 remain and the bar grows by 92, so it stays centred and keeps the
    // margin.
    if (left < 80 || right < 80) grow = 2 * std::max(0.0, std::min(left, right));
    double w = geo_.notchWidth + grow;
    double h = geo_.notchHeight + 34;
    spring_.target = {notch.midX() - w / 2, w, h, 11, 14};
    // Set before either branch, so the move starts with its settled event already marked as sent.
    spring_.settledEmitted = true;
    if (tokens_.reducedMotion) {
        jumpToTarget();
    } else {
        startSpring();
    }
}

} // namespace notch

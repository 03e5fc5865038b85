// The fast pointer poll and the panel-hover leave. The window is click-through
// wherever nothing is painted, so no event reaches the surface there: the poll
// looks at the pointer 30 times a second instead, and costs almost nothing
// while the pointer is far from the shape.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"
#include "platform/ui/WindowServer.h"

namespace notch {

void Surface::syncFastCursorPoll(bool on) {
    auto& timer = pointerTrack_.fastCursorPollTimer;
    if (timer) {
        if (!on) {
            loop_.cancel(*timer);
            timer.reset();
        }
        return;
    }
    if (!on) return;
    pointerTrack_.fastPollLastLocation.reset();
    timer = loop_.addTimer(fastCursorPollSec, weakly([](Surface& s) { s.fastCursorTick(); }), platform::RunLoop::commonModes,
                           fastCursorPollToleranceSec);
}

void Surface::fastCursorTick() {
    if (!window_->isVisible()) {
        syncCursor();
        return;
    }
    const auto& server = application_.windowServer();
    const platform::Point location = server.mouseLocation();
    const unsigned buttons = server.pressedMouseButtons();
    const bool clickThrough = window_->ignoresMouseEvents();
    auto& last = pointerTrack_.fastPollLastLocation;
    if (clickThrough && last == location && pointerTrack_.fastPollLastButtons == buttons) return;
    last = location;
    pointerTrack_.fastPollLastButtons = buttons;
    if ((buttons & 1u) == 0 && clickThrough) {
        const platform::Rect& frame = window_->frame();
        const platform::Point inView = view_->convertFrom(platform::Point{location.x - frame.x, location.y - frame.y}, nullptr);
        if (view_->shapePath.isEmpty() || !fastPollReaches(inView, view_->shapePath.bounds())) return;
    }
    syncCursor();
}

void Surface::emitPanelHoverLeaveIfNeeded() {
    if (!pointerTrack_.panelHoverOver && !pointerTrack_.panelHoverActive) return;
    pointerTrack_.panelHoverOver = false;
    pointerTrack_.panelHoverActive = false;
    if (runMode == RunMode::normal) emitTyped("panelHover", {{"over", false}, {"active", false}});
}

} // namespace notch

// The small pure decisions the pointer, hover, click-away and scroll code applies.
#include "notch-surface/surface/Surface.h"

namespace notch {

bool Surface::isHoverDrivenState(SurfaceState state) { return state == SurfaceState::dormant || state == SurfaceState::hint; }

bool Surface::hoverReveals(SurfaceState state, bool restHidden) { return isHoverDrivenState(state) && !restHidden; }

bool Surface::companionHoverReveals(std::optional<CompanionDrawn> drawn, bool restHidden) {
    if (!drawn || restHidden) return false;
    return *drawn == CompanionDrawn::rest || *drawn == CompanionDrawn::hover || *drawn == CompanionDrawn::status;
}

platform::Rect Surface::hoverRegion(SurfaceState state, const platform::Rect& bar, const platform::Rect& notch) {
    return state == SurfaceState::hint ? bar : notch;
}

bool Surface::hintPressIsTalk(double x, std::optional<platform::Rect> close) {
    // The close control keeps a margin of 8 points that belongs to neither.
    return !close || x < close->minX() - 8;
}

bool Surface::restEscapeHides(SurfaceState state, int keyCode, bool pointerOn) {
    return state == SurfaceState::hint && keyCode == escapeKeyCode && pointerOn;
}

bool Surface::isOpenPanelState(SurfaceState state) { return !isHoverDrivenState(state); }

bool Surface::panelHoverOver(SurfaceState state, bool painted) { return isOpenPanelState(state) && painted; }

bool Surface::pointerRecentlyMoved(double now, double lastMoved) { return now - lastMoved < pointerStillWindow; }

bool Surface::panelHoverActive(SurfaceState state, bool painted, bool pointerActive) {
    return panelHoverOver(state, painted) && pointerActive;
}

std::optional<std::pair<bool, bool>> Surface::panelHoverEmission(bool trackedOver, bool trackedActive, SurfaceState state,
                                                                 bool painted, bool pointerActive) {
    bool over = panelHoverOver(state, painted);
    bool active = over && pointerActive;
    if (over == trackedOver && active == trackedActive) return std::nullopt;
    return std::pair{over, active};
}

bool Surface::clickAwayFires(SurfaceState state, bool painted, bool insideShape) {
    return isOpenPanelState(state) && painted && !insideShape;
}

bool Surface::editEndedFires(bool editingDraft, bool allowKey) { return editingDraft && allowKey; }

bool Surface::typingAllowed(double now, double last) { return now - last >= typingThrottle; }

bool Surface::wantsInteractive(bool painted, bool pressHeld, bool dropActive, bool mouseDown, bool inNotchFootprint) {
    return painted || pressHeld || dropActive || (mouseDown && inNotchFootprint);
}

bool Surface::samplesCursorFast(bool interactive, bool composeLive, bool draftEditLive, bool editorHasKey) {
    return interactive || composeLive || draftEditLive || editorHasKey;
}

bool Surface::fastPollReaches(platform::Point point, const platform::Rect& shape) {
    if (shape.isEmpty()) return false;
    return shape.insetBy(-fastPollReachPt, -fastPollReachPt).contains(point);
}

bool Surface::scrollGestureEligible(SurfaceState state, int historyRows, bool painted) {
    return state == SurfaceState::reply && historyRows > 0 && painted;
}

double Surface::scrollAccumulate(double run, double delta) {
    if (delta == 0) return run;
    if ((run > 0 && delta > 0) || (run < 0 && delta < 0)) return run + delta;
    return delta;
}

std::optional<bool> Surface::scrollFlip(SurfaceState state, int historyRows, bool painted, bool scrolledBack, double run) {
    if (!scrollGestureEligible(state, historyRows, painted)) return std::nullopt;
    if (scrolledBack) {
        if (run <= -scrollExitRun) return false;
        return std::nullopt;
    }
    if (run >= scrollEnterRun) return true;
    return std::nullopt;
}

bool Surface::scrollSurvivesSnapshot(bool turnChanged, SurfaceState newState, int historyRows) {
    return !turnChanged && historyRows > 0 && newState == SurfaceState::reply;
}

} // namespace notch

// The "click-through" checks: the window lets a click pass to the app beneath
// wherever nothing is painted, and reads the pointer fast while it may have to
// take one. The rules are asked over their inputs; the timer and the press hold
// are read off a fresh surface, which the live compose row then reuses.
#include "notch-surface/selfcheck/ComposeRowSections.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"

#include <array>
#include <limits>
#include <optional>

namespace notch::selfcheck {

namespace {

using platform::Point;
using platform::Rect;

// The inputs of `wantsInteractive`, named so a case reads as its rule.
struct Pointer {
    bool painted = false;
    bool pressHeld = false;
    bool dropActive = false;
    bool mouseDown = false;
    bool inNotchFootprint = false;
};

bool interactive(const Pointer& p) {
    return Surface::wantsInteractive(p.painted, p.pressHeld, p.dropActive, p.mouseDown, p.inNotchFootprint);
}

// A button held down off the footprint, or the footprint with no button, is no reason to take the click.
bool offTheShapePassesTheClick() {
    const std::array<Pointer, 3> passing = {Pointer{}, Pointer{.mouseDown = true}, Pointer{.inNotchFootprint = true}};
    for (const auto& p : passing)
        if (interactive(p)) return false;
    return interactive(Pointer{.mouseDown = true, .inNotchFootprint = true}) && interactive(Pointer{.dropActive = true});
}

bool aHeldPressKeepsItsGesture() {
    return interactive(Pointer{.pressHeld = true}) && interactive(Pointer{.pressHeld = true, .mouseDown = true});
}

// Which one of the four reasons is set, or none.
bool fastWith(int reason) { return Surface::samplesCursorFast(reason == 0, reason == 1, reason == 2, reason == 3); }

bool reachesShape(Point point, const Rect& shape) { return Surface::fastPollReaches(point, shape); }

const Rect probeShape{100, 300, 400, 300};

// The null rectangle: no origin at all and no size.
constexpr double nowhere = std::numeric_limits<double>::infinity();
const Rect nullRect{nowhere, nowhere, 0, 0};

void ruleChecks(Frame& frame) {
    frame.check("click-through.off-the-shape-with-nothing-held-passes-the-click-on", offTheShapePassesTheClick());
    frame.check("click-through.a-press-that-began-on-the-surface-keeps-its-gesture-off-the-shape", aHeldPressKeepsItsGesture());
    frame.check("click-through.a-live-row-reads-the-pointer-fast", fastWith(1));
    frame.check("click-through.interactive-without-an-editor-reads-the-pointer-fast", fastWith(0));
    frame.check("click-through.click-through-with-no-editor-means-the-ordinary-poll",
                !fastWith(-1) && fastWith(2) && fastWith(3));
    // A display frame is 1/60 s; the poll must still see a hand within a couple of them.
    frame.check("click-through.the-fast-poll-beats-a-hand-that-just-arrived",
                Surface::fastCursorPollSec == 1.0 / 30 && Surface::fastCursorPollSec <= 2.0 / 60);
    frame.check("click-through.the-fast-poll-may-be-coalesced-but-keeps-its-cadence",
                Surface::fastCursorPollToleranceSec == 0.01 && Surface::fastCursorPollToleranceSec < Surface::fastCursorPollSec);
}

void reachChecks(Frame& frame) {
    frame.check("click-through.the-fast-poll-looks-closely-on-and-near-the-shape",
                reachesShape({300, 450}, probeShape) && reachesShape({-19, 450}, probeShape));
    frame.check("click-through.the-fast-poll-skips-a-pointer-far-from-the-shape",
                !reachesShape({-21, 450}, probeShape) && !reachesShape({1400, 40}, probeShape));
    frame.check("click-through.no-shape-nothing-to-reach",
                !reachesShape({300, 450}, nullRect) && !reachesShape({0, 0}, Rect{0, 0, 0, 0}));
}

std::optional<platform::RunLoop::TimerId> pollTimer(const Surface& surface) { return surface.pointerTrack().fastCursorPollTimer; }

bool runsAtTheFastCadence(const platform::RunLoop& loop, std::optional<platform::RunLoop::TimerId> timer) {
    return timer && loop.isScheduled(*timer) && loop.timerInterval(*timer) == Surface::fastCursorPollSec &&
           Surface::fastCursorPollSec == 1.0 / 30;
}

bool stoppedSince(const platform::RunLoop& loop, const Surface& surface, std::optional<platform::RunLoop::TimerId> old) {
    return !pollTimer(surface) && old && !loop.isScheduled(*old);
}

void timerChecks(Frame& frame, Surface& surface, const platform::RunLoop& loop) {
    surface.syncFastCursorPoll(true);
    auto first = pollTimer(surface);
    frame.check("click-through.interactive-stage-starts-a-fast-timer", runsAtTheFastCadence(loop, first));
    surface.syncFastCursorPoll(true);
    frame.check("click-through.repeated-sync-keeps-the-same-timer", first && pollTimer(surface) == first);
    surface.syncFastCursorPoll(false);
    frame.check("click-through.leaving-an-unedited-stage-stops-the-fast-timer", stoppedSince(loop, surface, first));
    surface.syncFastCursorPoll(true);
    auto second = pollTimer(surface);
    surface.syncCursor();
    frame.check("click-through.hiding-stops-the-fast-timer",
                !surface.window().isVisible() && stoppedSince(loop, surface, second));
}

void holdChecks(Frame& frame, Surface& surface) {
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::reply;
    NotchView& view = SurfaceLabAccess::view(surface);
    view.surfaceAlpha = 1;
    view.shapePath.removeAll();
    view.shapePath.addRect({10, 10, 100, 50});
    surface.beginWindowPress({30, 30});
    frame.check("click-through.a-painted-press-starts-the-gesture-hold", surface.pressInWindow());
    surface.beginWindowPress({180, 30});
    frame.check("click-through.a-transparent-press-cannot-hold-the-stage", !surface.pressInWindow());
    view.surfaceAlpha = 0;
    frame.check("click-through.an-invisible-shape-cannot-hold-the-stage", !surface.paintedAt({30, 30}));
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::dormant;
}

} // namespace

void clickThroughRuleChecks(Frame& frame) {
    ruleChecks(frame);
    reachChecks(frame);
}

void clickThroughTimerChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    live.composeRow = live.machine.makeSurface();
    timerChecks(frame, *live.composeRow, live.machine.loop);
    holdChecks(frame, *live.composeRow);
}

} // namespace notch::selfcheck

// The "spring" check that a retarget of a running shape spring keeps the
// driver's clock, while a fresh start stamps it.
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"

namespace notch::selfcheck {

void springClockChecks(Frame& frame) {
    int seq = 900000;
    auto surface = rideSurface(frame);
    push(*surface, seq, "ck", streamingPayload());
    const bool live = surface->springLive();
    auto& spring = SurfaceLabAccess::spring(*surface);
    spring.lastTick = 1234.5;
    surface->startSpring();
    const bool kept = spring.lastTick == 1234.5;
    surface->jumpToTarget();
    // The run's clock reads 0 and never moves, so a stale stamp below it shows
    // whether the fresh start took the clock's time.
    spring.lastTick = -1;
    surface->startSpring();
    const bool stamped = spring.lastTick == liveFixtures(frame).machine.clock.mediaTime();
    surface->jumpToTarget();
    frame.check("spring.a-retarget-keeps-the-drivers-clock", live && kept && stamped);
}

} // namespace notch::selfcheck

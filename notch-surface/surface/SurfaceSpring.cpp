// The five-channel shape spring, the content clip and the rest that follows.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/NotchShape.h"
#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace notch {

namespace {

// A late tick advances the spring by at most a thirtieth of a second, so after a 200 ms stall the
// shape carries on about 33 ms further instead of leaping ahead.
constexpr double maxTickStep = 1.0 / 30.0;
constexpr double settleStep = 1.0 / 120.0;
// Distance and speed must both be small before a channel counts as resting. Distance alone would
// stop it while crossing the target at speed, speed alone at the turning point of an overshoot.
constexpr double restDistance = 0.5;
constexpr double restSpeed = 4;
constexpr double foldRestDistance = 0.002;
constexpr double foldRestSpeed = 0.02;
constexpr double fadeInSeconds = 0.24;

// Looked up on every use, so a test or a developer can switch it per run.
bool tracing() { return std::getenv("VESK_NOTCH_TRACE") != nullptr; }

bool staysVisibleAtRest(const NotchView& view) {
    if (view.virtualIsland) return true;
    auto drawn = view.companionDrawn;
    return drawn && (*drawn == CompanionDrawn::rest || *drawn == CompanionDrawn::hover || *drawn == CompanionDrawn::status);
}

} // namespace

// The clock is read just before the driver starts, so the first tick does not count the idle time
// before it. A driver already running is left alone and keeps its own last tick.
void Surface::startSpring() {
    if (springDriver_.running()) return;
    spring_.lastTick = loop_.clock().mediaTime();
    springDriver_.start(weakly([](Surface& s) { s.tickSpring(); }));
}

void Surface::stopSpringDriver() { springDriver_.stop(); }

void Surface::tickSpring() {
    double now = loop_.clock().mediaTime();
    double dt = std::min(now - spring_.lastTick, maxTickStep);
    spring_.lastTick = now;
    stepSpring(dt);
}

// Runs the motion without waiting for the clock, in fixed steps; 120 frames cover one second. The
// loop ends early because stepSpring stops the driver once everything rests, and it does nothing
// when the driver is not running.
void Surface::settleSpring(int maxFrames) {
    for (int frame = 0; frame < maxFrames && springDriver_.running(); ++frame) stepSpring(settleStep);
}

void Surface::stepSpring(double dt) {
    bool atRest = true;
    double largest = 0;
    for (std::size_t i = 0; i < spring_.cur.size(); ++i) {
        // The spring is solved around zero, as an offset from the target, and the target is added
        // back. With 80 heading for 100 the offset is -20; if the step returns -15, the channel
        // becomes 85.
        auto moved = springStep({spring_.cur[i] - spring_.target[i], spring_.vel[i]}, dt, spring_.springCurve);
        spring_.cur[i] = spring_.target[i] + moved.x;
        spring_.vel[i] = moved.v;
        double distance = std::fabs(spring_.target[i] - spring_.cur[i]);
        largest = std::max(largest, distance);
        if (!(distance <= restDistance && std::fabs(moved.v) <= restSpeed)) atRest = false;
    }

    // The fold runs between fractions rather than points, so it has its own, much finer rest
    // limits; the half-point limit above would end it halfway.
    if (companion_.faceFold != companion_.faceFoldTarget || std::fabs(companion_.faceFoldVel) > 1e-4) {
        auto curve = tokens_.motion.hide;
        // Twice the root of the stiffness is critical damping for a unit mass, which reaches the
        // target without swinging past it. A stiffness of 100 gives 20.
        if (tokens_.reducedMotion) curve.c = 2 * std::sqrt(curve.k);
        auto fold = springStep({companion_.faceFold - companion_.faceFoldTarget, companion_.faceFoldVel}, dt, curve);
        if (std::fabs(fold.x) < foldRestDistance && std::fabs(fold.v) < foldRestSpeed) {
            companion_.faceFold = companion_.faceFoldTarget;
            companion_.faceFoldVel = 0;
        } else {
            companion_.faceFold = companion_.faceFoldTarget + fold.x;
            companion_.faceFoldVel = fold.v;
            atRest = false;
        }
        positionFace();
    }

    // Both steps are called before their results are joined, since a short-circuiting "or" around
    // the calls would freeze the ink while a ride moves.
    bool ridesMove = stepRides(dt);
    bool inkMoves = stepQueuedInk(dt);
    if (ridesMove || inkMoves) atRest = false;
    if (stepEdgeRules(dt)) atRest = false;

    // Content starts to fade in once the furthest channel is within 45 percent of the starting
    // distance, or within 6 if that is more: a start of 200 gives 90, a start of 10 gives 6.
    if (largest < std::max(0.45 * spring_.springStartDist, 6.0) && view_->inlineAlpha < 1) {
        view_->inlineAlpha = std::min(view_->inlineAlpha + dt / fadeInSeconds, 1.0);
        content_->setAlphaValue(view_->inlineAlpha);
    }

    if (!atRest) {
        pushShape();
        return;
    }
    // Landing removes the last fraction of distance and speed, stops the driver and completes a
    // fade that is still under way. The final shape is pushed before finishAtRest, which may then
    // make the surface invisible.
    spring_.cur = spring_.target;
    spring_.vel = {0, 0, 0, 0, 0};
    endRideMotion();
    landEdgeRules();
    stopSpringDriver();
    view_->inlineAlpha = 1;
    content_->setAlphaValue(1);
    pointer_.contentClip = false;
    pushShape();
    finishAtRest();
}

void Surface::pushShape() {
    if (tracing()) {
        char alpha[32];
        std::snprintf(alpha, sizeof alpha, "%.2f", view_->surfaceAlpha);
        emitLog("shape h=" + std::to_string(static_cast<long long>(spring_.cur[2])) +
                " w=" + std::to_string(static_cast<long long>(spring_.cur[1])) + " a=" + alpha);
    }
    // An overshoot can carry a size below zero, so width and height are floored here and the last
    // two channels where the path is built.
    platform::Rect bar{spring_.cur[0], 0, std::max(spring_.cur[1], 0.0), std::max(spring_.cur[2], 0.0)};
    applyContentClip();
    applyRide();
    view_->currentBar = bar;

    const auto& notch = snapshot_.layout.notch;
    auto cutout = notchJunctionScope(view_->virtualIsland, isLight(tokens_.effectiveMaterial()), notch);
    std::optional<platform::Rect> flaresOutside;
    if (tokens_.isCompanion() && !view_->virtualIsland) flaresOutside = notch;
    view_->shapePath = notchShapePath(bar, std::max(spring_.cur[3], 0.0), std::max(spring_.cur[4], 0.0), spring_.bulgeX,
                                      spring_.bulgeAmp, cutout, flaresOutside);
    updateMaterialMask();
    view_->setNeedsDisplay(true);
}

// The inner maximum keeps the upper bound from falling below zero, which std::clamp does not
// allow. In a view 300 high, 320 gives 300 and -4 gives 0.
double Surface::contentClipHeight(double springBarH, double viewH) { return std::clamp(springBarH, 0.0, std::max(viewH, 0.0)); }

void Surface::applyContentClip() {
    auto bounds = view_->bounds();
    content_->setFrame({0, 0, bounds.width, contentClipHeight(spring_.cur[2], bounds.height)});
}

void Surface::positionFace() {
    auto& face = *view_->faceView;
    const Layout& layout = snapshot_.layout;
    const auto rect = layout.control("cmp.face");
    if (!layout.companion || !rect) {
        face.setHidden(true);
        return;
    }
    const double fold = companion_.faceFold;
    face.setFrame(companionFaceFrame(*rect, layout.notch, fold));
    // The fold may overshoot its range, hence the clamp; a fold of 0.25 leaves the face at 0.75.
    face.setAlphaValue(std::clamp(1 - fold, 0.0, 1.0));
    // A physical notch hides the resting body unless the drawn shape keeps it out.
    const bool hidesAtRest = view_->restHidden || (!view_->virtualIsland && !staysVisibleAtRest(*view_));
    const bool restingUnseen =
        view_->surfaceAlpha < 0.05 && restsAsDormant() && hidesAtRest && *layout.companion != CompanionDrawn::hidden;
    face.setHidden(fold >= 0.999 || restingUnseen);
}

// Decides what a dormant surface looks like once still: fully visible, or transparent and letting
// the mouse through. positionFace comes last on both paths because it reads the alpha set here.
void Surface::finishAtRest() {
    if (restsAsDormant()) {
        if (staysVisibleAtRest(*view_) && !view_->restHidden) {
            view_->surfaceAlpha = 1;
            applyMaterial();
            view_->setNeedsDisplay(true);
            syncCursor();
            emitSettledIfNeeded();
            syncLogoDriver();
            positionFace();
            return;
        }
        // An active drop or magnet keeps the surface as it is, and a tracked press keeps the
        // window receiving the mouse.
        if (!assets_.dropActive && !presence_.magnetOn) {
            view_->surfaceAlpha = 0;
            applyMaterial();
            view_->setNeedsDisplay(true);
            if (!window_->ignoresMouseEvents() && !notchPressTracked()) window_->setIgnoresMouseEvents(true);
        }
    }
    emitSettledIfNeeded();
    syncLogoDriver();
    positionFace();
}

// The flag is set before the early return, so a rest that reports nothing still uses up the
// report. Heights go out with one decimal: 123.456 becomes 123.5.
void Surface::emitSettledIfNeeded() {
    if (spring_.settledEmitted) return;
    spring_.settledEmitted = true;
    if (runMode != RunMode::normal || snapshot_.state == SurfaceState::dormant) return;
    double h = std::round(snapshot_.layout.bar.height * 10) / 10;
    emitTyped("heightSettled", {{"h", h}});
}

// Makes the same landing as stepSpring without any frames in between, and also lands the fold and
// the working line swap, which a normal step does not force.
void Surface::jumpToTarget() {
    if (tracing()) emitLog("JUMP to h=" + std::to_string(static_cast<long long>(spring_.target[2])));
    stopSpringDriver();
    spring_.cur = spring_.target;
    spring_.vel = {0, 0, 0, 0, 0};
    companion_.faceFold = companion_.faceFoldTarget;
    companion_.faceFoldVel = 0;
    positionFace();
    view_->inlineAlpha = 1;
    content_->setAlphaValue(1);
    pointer_.contentClip = false;
    endRideMotion();
    landEdgeRules();
    landWorkingLineSwap();
    pushShape();
    finishAtRest();
}

} // namespace notch

#pragma once

#include "notch-surface/wire/CompanionMotion.h"

namespace notch {

// Offset from the target and velocity of one damped spring channel.
struct SpringMotion {
    double x = 0;
    double v = 0;
};

// The exact solution of x'' + c·x' + k·x = 0 after `dt` seconds, so the motion
// does not depend on the frame rate; under-, over- and critically damped curves
// each take their own closed form. A `dt` of 0 or less changes nothing.
SpringMotion springStep(SpringMotion start, double dt, CompanionMotion::Curve curve);

} // namespace notch

#pragma once

#include "platform/gfx/Rect.h"

#include <vector>

namespace hands::VeskCursorMotion {

// One step of a finished flight: seconds from its start, the tip's position and
// the heading from the tip back to the arrow's anchor.
struct Sample {
    double t = 0;
    double x = 0;
    double y = 0;
    double heading = 0;
};

struct Trajectory {
    std::vector<Sample> samples;
    // Seconds until the tip first comes within 1 point of the target.
    double arrival = 0;

    double duration() const { return samples.empty() ? 0 : samples.back().t; }
    // One frame early, so the waiting caller sees the arrival as it is drawn.
    double release() const;
    // The flight's state at `t` seconds: one bisection, no allocation.
    Sample sample(double t) const;
    // Points per second around `t`.
    platform::Point velocity(double t) const;
};

} // namespace hands::VeskCursorMotion

#pragma once

#include "notch-surface/surface/Surface.h"

#include <optional>

namespace notch {

// The frames of a reply swallowed into the notch: the lifted shape squashes,
// springs back as its content fades, narrows while a bulge runs along its
// bottom edge, rests, then settles down to its height before the lift with one
// point of overshoot at the very end.
struct SwallowPose {
    // The shape's target for the frame (channels 0 to 2: x, width, height).
    Surface::Shape target{};
    // The content's alpha, in the frames that fade it.
    std::optional<double> contentAlpha;
    // Whether the frame sets the bulge, clears it or leaves it as it was.
    enum class Bulge { keep, set, clear };
    Bulge bulge = Bulge::keep;
    double bulgeX = 0;
    double bulgeAmp = 0;
};

// The swallow's lift above the resting height, in points.
inline constexpr double swallowLift = 76;

// The pose at `t` (0 to 1) of a shape lifted to `lifted`, from the target the
// previous frame left (`current`): channels a phase leaves alone keep its values.
SwallowPose swallowPose(double t, const Surface::Shape& lifted, const Surface::Shape& current);

} // namespace notch

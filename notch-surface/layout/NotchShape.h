#pragma once

#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include <optional>

namespace notch {

// The outline of the surface: a bar hanging from the top edge (y = 0), its top
// corners flaring outwards in concave quarter circles, its bottom corners rounded,
// its bottom edge optionally bulging under a point, and around a physical camera
// housing small inverted corners where the outline meets the housing's top corners.

struct NotchRadii {
    double bottom = 0;
    double flare = 0;
};

struct JunctionRadii {
    double left = 0;
    double right = 0;
};

// The radii clamped to the bar: the flare is at most 7 and always leaves one
// point of straight side above the bottom corner.
NotchRadii notchShapeRadii(const platform::Rect& bar, double flareR, double bottomR);
// The radii of the inverted corners at the cutout's top corners.
JunctionRadii notchJunctionRadii(const platform::Rect& bar, double flare, const std::optional<platform::Rect>& cutout);
// The closed outline; empty when the bar is not more than 0.5 wide or high.
platform::Path notchShapePath(const platform::Rect& bar, double flareR, double bottomR,
                              std::optional<double> bulgeX = std::nullopt, double bulgeAmp = 0,
                              const std::optional<platform::Rect>& cutout = std::nullopt,
                              const std::optional<platform::Rect>& flaresOutside = std::nullopt);

} // namespace notch

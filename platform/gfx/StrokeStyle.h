#pragma once

#include <vector>

namespace platform {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// How a path's outline is stroked.
struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    // Lengths on and off, in points, repeated from `dashPhase` along the path; empty draws a solid line.
    std::vector<double> dashes;
    double dashPhase = 0;

    bool operator==(const StrokeStyle&) const = default;
};

} // namespace platform

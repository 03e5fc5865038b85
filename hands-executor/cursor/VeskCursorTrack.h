#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace hands {

// Keyframes of the click animation: values at frame numbers, eased between.
struct VeskCursorTrack {
    std::vector<std::pair<double, std::vector<double>>> keys;

    std::vector<double> at(double frame) const;
    // One value of `at`, without building the list: drawn every frame. 0 when the
    // track has no such value.
    double value(double frame, std::size_t index = 0) const;
    // A cubic timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1), solved for
    // `t` by bisection.
    static double eased(double t, double x1, double y1, double x2, double y2);
};

} // namespace hands

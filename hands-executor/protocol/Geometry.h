#pragma once

namespace hands {

// Global screen points: origin at the top left of the main display, y grows downwards.
struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

} // namespace hands

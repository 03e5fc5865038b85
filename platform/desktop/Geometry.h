#pragma once

#include <cmath>

// Screen geometry of the simulated desktop: global points, origin at the top left
// of the main display, y growing downwards.
namespace platform::desktop {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    // Half-open: the left and top edges are inside, the right and bottom edges outside.
    bool contains(Point p) const { return !isEmpty() && p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }

    Rect intersection(const Rect& other) const {
        double left = std::fmax(x, other.x), top = std::fmax(y, other.y);
        double right = std::fmin(maxX(), other.maxX()), bottom = std::fmin(maxY(), other.maxY());
        if (right <= left || bottom <= top) return {};
        return {left, top, right - left, bottom - top};
    }
};

} // namespace platform::desktop

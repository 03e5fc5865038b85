#pragma once

#include <cmath>

// Plain geometry values in points. y grows downwards, as in the flipped views
// the surface draws into; `minY` is the top edge.
namespace platform {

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

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height); }
    // Half-open: the left and top edges are inside, the right and bottom edges outside.
    bool contains(Point p) const { return !isEmpty() && p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
    Rect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    Rect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& other) const {
        if (other.isEmpty()) return *this;
        if (isEmpty()) return other;
        double x0 = std::fmin(x, other.x), y0 = std::fmin(y, other.y);
        double x1 = std::fmax(maxX(), other.maxX()), y1 = std::fmax(maxY(), other.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The common part of both; an empty rectangle when they do not overlap.
    Rect intersection(const Rect& other) const {
        double left = std::fmax(x, other.x), top = std::fmax(y, other.y);
        double right = std::fmin(maxX(), other.maxX()), bottom = std::fmin(maxY(), other.maxY());
        if (right <= left || bottom <= top) return {};
        return {left, top, right - left, bottom - top};
    }
    bool operator==(const Rect&) const = default;
};

} // namespace platform

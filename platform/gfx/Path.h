#pragma once

#include "platform/gfx/Rect.h"

#include <vector>

namespace platform {

// A vector outline made of move, line, curve and close elements. Quadratic
// curves and arcs are stored as cubic curves, so every consumer handles four kinds.
class Path {
public:
    enum class Kind { move, line, cubic, close };
    struct Element {
        Kind kind;
        Point points[3];
    };

    void moveTo(Point p);
    void lineTo(Point p);
    void cubicTo(Point c1, Point c2, Point end);
    void quadTo(Point control, Point end);
    // An arc of the circle around `center`, angles in radians, clockwise in the
    // flipped (y down) space when `clockwise`; joined to the current point by a line.
    void arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void addRect(const Rect& rect);
    // A rectangle with corners of `radius`, clamped to half the shorter side.
    void addRoundedRect(const Rect& rect, double radius);
    // The ellipse that fills `rect`, as one closed subpath of four curves.
    void addEllipse(const Rect& rect);

    // Empties the path, keeping its storage for the next outline.
    void removeAll() {
        elements_.clear();
        current_ = start_ = {};
    }
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // The box of every point, control points included.
    Rect bounds() const;
    // Whether `p` is inside the filled outline (non-zero winding).
    bool contains(Point p) const;

private:
    void arcSegment(Point center, double radius, double a0, double a1);

    std::vector<Element> elements_;
    Point current_{};
    Point start_{};
};

} // namespace platform

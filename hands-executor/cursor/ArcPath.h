#pragma once

#include "platform/gfx/Rect.h"

#include <vector>

namespace hands::VeskCursorMotion {

using platform::Point;

// A cubic Bezier with an arc-length table, so a fraction of its length maps to
// a point; past either end it continues straight along the end tangents.
struct ArcPath {
    Point p0;
    Point c1;
    Point c2;
    Point p3;
    std::vector<double> us;
    std::vector<double> ss;
    double length = 0;
    Point startTangent;
    Point endTangent;

    ArcPath(Point p0, Point c1, Point c2, Point p3, int segments);

    static Point point(Point p0, Point c1, Point c2, Point p3, double u);
    Point point(double u) const { return point(p0, c1, c2, p3, u); }
    // The point a fraction `s` of the length along the curve.
    Point at(double s) const;
};

} // namespace hands::VeskCursorMotion

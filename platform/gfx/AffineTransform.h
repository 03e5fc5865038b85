/*
 * Holds a 2D affine map as six numbers and makes, joins, blends and applies such maps. The member
 * defaults spell the identity, which identity() and isIdentity() both rely on.
 */
#pragma once

#include "platform/gfx/Rect.h"

#include <cmath>

namespace platform {

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // A positive angle turns (1, 0) toward (0, 1).
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by `next`.
    AffineTransform concatenated(const AffineTransform& next) const {
        // Order matters: translation(10, 0) followed by scale(2, 2) gives tx = 10 * 2 = 20, while
        // the scale followed by the translation gives tx = 10.
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // Each component moved `fraction` of the way toward `other`.
    AffineTransform interpolated(const AffineTransform& other, double fraction) const {
        // The fraction is not clamped, so values outside 0 to 1 extrapolate.
        auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
        return {mix(a, other.a), mix(b, other.b), mix(c, other.c), mix(d, other.d), mix(tx, other.tx), mix(ty, other.ty)};
    }

    // Compares exactly, so a map that rounding has moved slightly off the identity is not the
    // identity.
    bool operator==(const AffineTransform&) const = default;
};

} // namespace platform

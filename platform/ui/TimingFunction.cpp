#include "platform/ui/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One coordinate of the Bézier with end points 0 and 1 at parameter t.
double bezier(double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

double TimingFunction::progress(double fraction) const {
    if (!(fraction > 0)) return 0;
    if (fraction >= 1) return 1;
    // A curve whose control points lie on the diagonal is the identity.
    if (x1 == y1 && x2 == y2) return fraction;
    // Newton's method finds the parameter whose x is the fraction; bisection
    // takes over where the slope is too flat for it.
    double t = fraction;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(x1, x2, t) - fraction;
        if (std::fabs(error) < 1e-9) return bezier(y1, y2, t);
        double slope = bezierSlope(x1, x2, t);
        if (std::fabs(slope) < 1e-6) break;
        t -= error / slope;
    }
    double lo = 0, hi = 1;
    t = fraction;
    for (int i = 0; i < 60; ++i) {
        double x = bezier(x1, x2, t);
        if (std::fabs(x - fraction) < 1e-9) break;
        (x < fraction ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(y1, y2, std::clamp(t, 0.0, 1.0));
}

} // namespace platform

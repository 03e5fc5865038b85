/*
 * Supplies the shared arithmetic of the point clouds as pure functions, so equal arguments give
 * equal frames.
 */
#include "notch-surface/view/OrbKit.h"

#include <algorithm>
#include <cmath>

namespace notch {

std::optional<OrbCloud> orbCloud(const platform::Rect& rect) {
    double m = std::min(rect.width, rect.height);
    if (!(m > 2) || !rect.isFinite()) return std::nullopt;
    // The scale grows more slowly than the side: 300 pt gives 1, and 30 pt gives about 0.25 rather
    // than 0.1.
    return OrbCloud{m, std::pow(m / 300, 0.6), rect.center()};
}

double orbFract(double v) { return v - std::floor(v); }

double orbHash(double x, double y) { return orbFract(std::sin(12.9898 * x + 78.233 * y) * 43758.5453); }

double orbNoise(double x, double y) {
    double ix = std::floor(x), iy = std::floor(y);
    double fx = x - ix, fy = y - iy;
    double a = orbHash(ix, iy), b = orbHash(ix + 1, iy), c = orbHash(ix, iy + 1), d = orbHash(ix + 1, iy + 1);
    // The eased weights flatten at cell edges, and neighbouring cells hash the same corners, so
    // the noise has no seams.
    double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

OrbPoint orbFibPoint(int i, int n) {
    // Heights sit at the middle of n equal bands; for n = 4 they are 0.75, 0.25, -0.25 and -0.75.
    // n must not be zero.
    double y = 1 - (2.0 * i + 1) / n;
    double rho = std::sqrt(std::max(0.0, 1 - y * y));
    double theta = i * 2.399963229728653;
    return {std::cos(theta) * rho, y, std::sin(theta) * rho};
}

// For 3 and -3 the raw difference 6 wraps to about -0.28.
double orbAngDiff(double a, double b) { return std::atan2(std::sin(a - b), std::cos(a - b)); }

OrbPoint orbRotateX(OrbPoint p, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

OrbPoint orbNormalized(OrbPoint p) {
    double length = std::max(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1e-6);
    return {p.x / length, p.y / length, p.z / length};
}

} // namespace notch

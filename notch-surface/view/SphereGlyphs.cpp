/*
 * Computes the dots of five animated sphere glyphs as pure functions of a rectangle and a time t.
 * Each builder asks orbCloud for the centre and scale, places points on or near a sphere, projects
 * them through an OrbCamera and turns depth into size, shade and opacity. Nothing is kept between
 * calls and nothing is painted here: the caller gets an OrbFrame, which is empty when orbCloud
 * gives no cloud. Dots are listed in the order they are built, so sorting by depth is left to the
 * painter.
 */
#include "notch-surface/view/OrbKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch {
namespace {

constexpr double pi = std::numbers::pi;

OrbDot dotAt(OrbProjection p, double r, double white, double a) { return {p.x, p.y, p.depth, r, white, a}; }

// A faint sphere of Fibonacci points inside a cloud.
void addCore(OrbFrame& frame, const OrbCamera& camera, double R, int count, double s) {
    for (int i = 0; i < count; ++i) {
        OrbPoint f = orbFibPoint(i, count);
        OrbProjection p = camera.project(R * f.x, R * f.y, R * f.z);
        // Depth runs from about -R to R, and d maps it to 0 at the back and 1 at the front. The
        // core keeps one size and shade; just its alpha grows, from 0.1 to 0.32.
        double d = (p.depth / R + 1) / 2;
        frame.dots.push_back(dotAt(p, 0.8 * s, 0.78, 0.1 + 0.22 * d));
    }
}

// The points of a latitude row: one at each pole, more towards the equator.
int rowCount(double latitude, double widest) {
    // The cosine is near 0 at a pole and would round to no points, hence the floor of 1. With
    // widest 23, a row at 10 degrees gets 23 points, since 23 * 0.985 is 22.65.
    return std::max(1, static_cast<int>(std::round(widest * std::abs(std::cos(latitude)))));
}

} // namespace

OrbFrame composingOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    double R = f.m * 0.5 * 0.78;
    OrbCamera camera(0, 0.3, f.c.x, f.c.y, 1);
    frame.dots.reserve(38 + 12 * 44);
    addCore(frame, camera, R, 38, f.s);
    for (int j = 0; j < 12; ++j) {
        // Distance from the middle of the 12 bands: 1 for the outer two, about 0.09 for bands 5
        // and 6. It shrinks outer dots by up to a quarter and raises their white value.
        double e = std::abs(j - 5.5) / 5.5;
        for (int k = 0; k < 44; ++k) {
            double phi = 2 * pi * k / 44;
            double w = 0.16 * std::sin(3 * phi - 1.7 * t + 0.22 * j) + 0.07 * std::sin(5 * phi + 1.1 * t) + 0.075 * (j - 5.5);
            // The wave is added to the height before normalizing, so it bends the bands along the
            // sphere and never lifts a dot off it.
            OrbPoint q = orbNormalized(orbRotateX({std::cos(phi), std::sin(phi), w}, 0.55));
            OrbProjection p = camera.project(R * q.x, R * q.y, R * q.z);
            double d = (p.depth / R + 1) / 2;
            frame.dots.push_back(dotAt(p, (1.445 * d + 0.935) * (1 - 0.25 * e) * f.s, 0.52 - 0.44 * d + 0.18 * e, 0.4 + 0.6 * d));
        }
    }
    return frame;
}

OrbFrame ringOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    double R = f.m * 0.5 * 0.78;
    double Rr = R / 1.071944;
    OrbCamera camera(0, 0.3, f.c.x, f.c.y, 1);
    frame.dots.reserve(11 * 44);
    for (int j = 0; j < 11; ++j) {
        double h = 0.075 * (j - 5);
        double e = std::abs(j - 5) / 5.0;
        for (int k = 0; k < 44; ++k) {
            double phi = 2 * pi * k / 44;
            // Here the wave changes the radius instead of the height. The sines reach at most 0.23
            // together, so v stays within 0.085 either way and the bands swell and shrink around
            // Rr.
            double v = 0.368 * (0.16 * std::sin(3 * phi - 1.7 * t + 0.22 * j) + 0.07 * std::sin(5 * phi + 1.1 * t));
            double rho = (1 + v) * Rr;
            OrbPoint q = orbNormalized(orbRotateX({std::cos(phi), std::sin(phi), h}, -0.3));
            OrbProjection p = camera.project(rho * q.x, rho * q.y, rho * q.z);
            double d = (p.depth / R + 1) / 2;
            frame.dots.push_back(
                dotAt(p, (1.6252 * d + 1.0516) * (1 - 0.25 * e) * f.s, 0.52 - 0.44 * d + 0.18 * e, 0.4 + 0.6 * d));
        }
    }
    return frame;
}

OrbFrame braidOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    double R = f.m * 0.5 * 0.76;
    OrbCamera camera(0.4 * t, 0.3, f.c.x, f.c.y, 1);
    frame.dots.reserve(75 + 3 * 26);
    addCore(frame, camera, R, 75, f.s);
    for (int j = 0; j < 3; ++j) {
        double beta = 2 * pi * j / 3;
        for (int k = 0; k < 26; ++k) {
            // Time slides the 26 dots along the strand, and a dot that passes the end starts again
            // at the other one.
            double u = orbFract(k / 26.0 + 0.045 * t);
            double v = (2 * u - 1) * 0.96;
            double q = std::sqrt(std::max(0.0, 1 - v * v));
            // Full strength up to |v| = 0.9, then down to 0.4 at the ends, where |v| is 0.96. This
            // softens the jump when a dot wraps round.
            double fade = std::min((1 - std::abs(v)) / 0.1, 1.0);
            // The strands start a third of a turn apart and twist with height, about 2.9 turns
            // from end to end.
            double gamma = beta + 3 * pi * v;
            double b = 1 + 0.075 * std::sin(2 * gamma + 0.8 * t);
            OrbProjection p = camera.project(std::cos(gamma) * q * R * b, v * R * b, std::sin(gamma) * q * R * b);
            double d = (p.depth / R + 1) / 2;
            frame.dots.push_back(dotAt(p, (1.8 * d + 1.2) * f.s, 0.55 - 0.45 * d, (0.45 + 0.55 * d) * fade));
        }
    }
    return frame;
}

OrbFrame waveOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    double R = f.m * 0.5 * 0.874;
    OrbCamera camera(0.18 * t, 0.38, f.c.x, f.c.y, 1);
    for (int L = 0; L < 10; ++L) {
        double lambda = L / 9.0 * pi - pi / 2;
        // The weights add up to 1, so g stays within -1 and 1 and the row's radius between 0.775
        // and 0.985 of R. Only the positive part, gPlus, enlarges and shades the dots.
        double g = 0.62 * std::sin(-0.52 * L + 2.1 * t) + 0.38 * std::sin(0.83 * L + 1.27 * t);
        double gPlus = std::max(g, 0.0);
        int n = rowCount(lambda, 23);
        double rho = (0.88 + 0.105 * g) * R;
        for (int k = 0; k < n; ++k) {
            double phi = 2 * pi * k / n;
            OrbProjection p = camera.project(rho * std::cos(phi) * std::cos(lambda), rho * std::sin(lambda),
                                             rho * std::sin(phi) * std::cos(lambda));
            double d = (p.depth / R + 1) / 2;
            frame.dots.push_back(dotAt(p, (1.7 * d + 0.6) * (1 + 0.4 * gPlus) * f.s, 0.66 - 0.56 * d - 0.1 * gPlus, 1));
        }
    }
    return frame;
}

OrbFrame globeOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    double R = f.m * 0.5 * 0.82;
    // R goes in as the camera's scale and the points stay on a unit sphere, so the depth below is
    // not divided by R.
    OrbCamera camera(0.5 * t, 0.4 + 0.06 * std::sin(0.35 * t), f.c.x, f.c.y, R);
    for (int L = 0; L < 12; ++L) {
        double lambda = L / 11.0 * pi - pi / 2;
        int n = rowCount(lambda, 29);
        for (int k = 0; k < n; ++k) {
            double phi = 2 * pi * k / n;
            OrbProjection p =
                camera.project(std::cos(phi) * std::cos(lambda), std::sin(lambda), std::sin(phi) * std::cos(lambda));
            double d = (p.depth + 1) / 2;
            // Adding 0.5 * t matches the camera's turn, so the sweep is measured in the turned
            // view and not on the globe.
            double delta = orbAngDiff(phi + 0.5 * t, 5.396 * t);
            // The light falls off with the angle from the sweep, to about 0.61 at 0.3 radians.
            // Multiplying by depth fades it towards the rim, and the back half gets none.
            double glow = p.depth >= 0 ? std::exp(-delta * delta / 0.18) * p.depth : 0;
            double glow1 = std::min(glow, 1.0);
            frame.dots.push_back(dotAt(p, (1.955 * d + 0.69 + glow) * f.s, 0.62 - 0.54 * d, 0.45 + 0.55 * glow1));
        }
    }
    return frame;
}

} // namespace notch

/*
 * Builds the frames of four animated figures, each worked out from a rectangle and a time, with
 * nothing carried between calls but constant tables. Each frame function asks orbCloud for the
 * centre and scale before placing anything, and returns a frame without dots when there is none.
 * Orbits, web and rubik place points in space, project them through an OrbCamera and turn the
 * projected depth into dot size and shade; morph works on a flat outline and gives its dots depth
 * 0. Only web adds lines, and rubik takes its turn angles from rubikTimeline.
 */
#include "notch-surface/view/OrbKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace notch {
namespace {

constexpr double pi = std::numbers::pi;

OrbDot dotAt(OrbProjection p, double r, double white, double a) { return {p.x, p.y, p.depth, r, white, a}; }

OrbPoint cross(OrbPoint a, OrbPoint b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Vec2 {
    double x, y;
};

// The point at fraction u of a closed polygon's perimeter.
Vec2 polyPoint(double u, const std::vector<Vec2>& poly) {
    // Walks the edges, taking each length off the target until the rest falls inside one. On the
    // square below, of perimeter 1.6, u = 0.25 gives 0.4; the first edge takes 0.2, and the other
    // 0.2 is half of the second edge, at (0.2, 0).
    std::size_t n = poly.size();
    std::vector<double> lengths(n);
    double perimeter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        lengths[i] = std::hypot(b.x - a.x, b.y - a.y);
        perimeter += lengths[i];
    }
    double target = u * perimeter;
    for (std::size_t i = 0; i < n; ++i) {
        // The last edge takes whatever rounding leaves over, and the cap at 1 below keeps that on
        // the polygon. A zero-length edge yields its start point instead of a division by zero.
        if (target <= lengths[i] || i == n - 1) {
            Vec2 a = poly[i], b = poly[(i + 1) % n];
            double f = lengths[i] > 0 ? std::min(target / lengths[i], 1.0) : 0;
            return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        }
        target -= lengths[i];
    }
    return poly.empty() ? Vec2{0, 0} : poly.front();
}

// Shape 1 is the triangle, 2 the square, anything else the circle. All three start at the top
// centre and first move towards positive x, so equal fractions match up when morphOrbFrame blends
// two shapes; a new shape must start and turn the same way.
Vec2 morphShapePoint(int shape, double u) {
    static const std::vector<Vec2> triangle{{0, -0.26}, {0.24, 0.16}, {-0.24, 0.16}};
    static const std::vector<Vec2> square{{0, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}, {-0.2, -0.2}};
    if (shape == 1) return polyPoint(u, triangle);
    if (shape == 2) return polyPoint(u, square);
    double theta = 2 * pi * u - pi / 2;
    return {0.24 * std::cos(theta), 0.24 * std::sin(theta)};
}

struct Move {
    int axis;
    double lo, hi, ang;
};

// Each move turns one of four slabs, 0.5 thick, across one axis of the unit sphere by a quarter
// turn either way. Slab 2, for example, spans 0 to 0.5. The caps keep the axis within 0..2 and the
// slab within 0..3 even for a hash of exactly 1.
std::array<Move, 14> rubikMoves() {
    std::array<Move, 14> moves{};
    for (int i = 0; i < 14; ++i) {
        int axis = std::min(static_cast<int>(3 * orbHash(i, 2.3)), 2);
        int slab = std::min(static_cast<int>(std::floor(4 * orbHash(i, 5.9))), 3);
        double lo = 0.5 * slab - 1;
        moves[i] = {axis, lo, lo + 0.5, orbHash(i, 7.7) < 0.5 ? pi / 2 : -pi / 2};
    }
    return moves;
}

} // namespace

OrbFrame orbitsOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    // The last argument is 1 because the points already carry their orbit's radius; depth is
    // therefore divided by rho before it is used for shading.
    OrbCamera camera(0.12 * t, 0.3, f.c.x, f.c.y, 1);
    frame.dots.reserve(12 * 43);
    for (int o = 0; o < 12; ++o) {
        double h1 = orbHash(o, 1.7), h2 = orbHash(o, 5.2), h3 = orbHash(o, 8.9);
        double rho = (0.45 + 0.52 * h1) * f.m * 0.5 * 0.82;
        double phi0 = 2 * pi * h1;
        double theta = std::acos(std::clamp(2 * h2 - 1, -1.0, 1.0));
        OrbPoint n{std::cos(phi0) * std::sin(theta), std::cos(theta), std::sin(phi0) * std::sin(theta)};
        // u is perpendicular to the orbit's normal n, and v to both, so cos and sin along them
        // trace a circle in the orbit's plane. The floor prevents a division by zero when n lies
        // along z.
        double l = std::max(std::sqrt(n.x * n.x + n.y * n.y), 1e-6);
        OrbPoint u{-n.y / l, n.x / l, 0};
        OrbPoint v = cross(n, u);
        auto at = [&](double alpha) {
            double c = std::cos(alpha), s = std::sin(alpha);
            return camera.project(rho * (u.x * c + v.x * s), rho * (u.y * c + v.y * s), rho * (u.z * c + v.z * s));
        };
        for (int k = 0; k < 40; ++k) {
            OrbProjection p = at(2 * pi * k / 40);
            frame.dots.push_back(dotAt(p, 0.9 * f.s, 0.72, (0.4 + 0.6 * (p.depth / rho + 1) / 2) * 0.5));
        }
        // The hash sets both speed and direction: 0.6 gives 0.58 radians per second, 0.2 gives
        // -0.36.
        double omega = h3 > 0.5 ? 0.25 + 0.55 * h3 : -(0.25 + 0.55 * h3);
        for (int i = 0; i < 3; ++i) {
            OrbProjection p = at(2 * pi * i / 3 + omega * t + 6 * h2);
            double d = (p.depth / rho + 1) / 2;
            frame.dots.push_back(dotAt(p, (1.6 * d + 1.2) * f.s, 0.3 - 0.22 * d, 1));
        }
    }
    return frame;
}

OrbFrame webOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    constexpr int count = 41;
    std::array<OrbPoint, count> nodes{};
    for (int i = 0; i < count; ++i) {
        OrbPoint p = orbFibPoint(i, count);
        p.x += 0.6 * (orbNoise(0.31 * i + 9, 0.24 * t) - 0.5);
        p.y += 0.6 * (orbNoise(0.53 * i + 27, 0.21 * t) - 0.5);
        p.z += 0.6 * (orbNoise(0.77 * i + 55, 0.27 * t) - 0.5);
        // Brings the displaced node back onto the unit sphere, so the noise slides nodes over the
        // surface and never changes their distance from the centre.
        nodes[i] = orbNormalized(p);
    }
    double R = f.m * 0.5 * 0.8;
    OrbCamera camera(0.12 * t, 0.32, f.c.x, f.c.y, R);
    std::array<OrbProjection, count> shown{};
    for (int i = 0; i < count; ++i) shown[i] = camera.project(nodes[i].x, nodes[i].y, nodes[i].z);
    for (int i = 0; i < count - 1; ++i)
        for (int j = i + 1; j < count; ++j) {
            // Measured between the nodes in space, not on screen, so two nodes that merely overlap
            // in projection are not linked. Opacity falls to zero at the 0.72 cutoff, which lets
            // links come and go without a jump: at distance 0.36 and depth 1 it is 0.85 * 0.5 =
            // 0.425.
            double distance = std::sqrt(std::pow(nodes[i].x - nodes[j].x, 2) + std::pow(nodes[i].y - nodes[j].y, 2) +
                                        std::pow(nodes[i].z - nodes[j].z, 2));
            if (!(distance < 0.72)) continue;
            double depth = (shown[i].depth + shown[j].depth) / 2;
            frame.lines.push_back({shown[i].x, shown[i].y, shown[j].x, shown[j].y, std::max(0.8 * f.s, 0.6), 0.42,
                                   (0.3 + 0.55 * (depth + 1) / 2) * (1 - distance / 0.72)});
        }
    for (int i = 0; i < count; ++i) {
        double d = (shown[i].depth + 1) / 2;
        frame.dots.push_back(
            dotAt(shown[i], (1.71 * d + 1.33) * (1 + 0.25 * std::sin(2.7 * i + 1.4 * t)) * f.s, 0.55 - 0.45 * d, 1));
    }
    for (int k = 0; k < 7; ++k) {
        // The whole part b numbers the hop and seeds both end nodes, so they hold still while the
        // fraction carries the spark from a to b2. For k = 0 at t = 1, p is 0.55: hop 0, 55% of
        // the way. A new pair is drawn about every 1.82 s. The 41 and 40 below must follow count.
        double p = 7.31 * k + 0.55 * t;
        double b = std::floor(p);
        double fraction = p - b;
        int a = std::min(static_cast<int>(41 * orbHash(b, 3.1 * k + 1.7)), 40);
        int b2 = std::min(static_cast<int>(41 * orbHash(b, 5.7 * k + 4.2)), 40);
        if (a == b2) continue;
        OrbPoint spark =
            orbNormalized({nodes[a].x + (nodes[b2].x - nodes[a].x) * fraction, nodes[a].y + (nodes[b2].y - nodes[a].y) * fraction,
                           nodes[a].z + (nodes[b2].z - nodes[a].z) * fraction});
        OrbProjection s = camera.project(spark.x, spark.y, spark.z);
        double d = (s.depth + 1) / 2;
        frame.dots.push_back(dotAt(s, (1.71 * d + 1.995) * f.s, 0.05, 0.5 + 0.5 * d));
    }
    return frame;
}

// A cycle of 12.96 s: 28 steps of 0.42 s fill 11.76 s and the rest is a pause with the default
// timeline. Steps 0 to 13 make the moves, steps 14 to 27 undo them last first, so the figure ends
// as it began. At T = 6.4, step 15 is undoing move 12 while moves 0 to 11 stay complete.
RubikTimeline rubikTimeline(double t) {
    RubikTimeline timeline;
    double T = std::fmod(t, 12.96);
    if (!(T >= 0) || T >= 11.76) return timeline;
    int step = std::min(static_cast<int>(T / 0.42), 27);
    // The turn takes the first 70% of its step, then holds. At T = 1.0, step 2 is 38% through, so
    // x is 0.54 and the eased progress about 0.91.
    double x = std::min(((T - 0.42 * step) / 0.42) / 0.7, 1.0);
    double e = 1 - std::pow(1 - x, 3);
    int move = step < 14 ? step : 27 - step;
    for (int i = 0; i < move; ++i) timeline.progress[i] = 1;
    timeline.progress[move] = step < 14 ? e : 1 - e;
    timeline.current = move;
    return timeline;
}

OrbFrame rubikOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    double R = f.m * 0.5 * 0.82;
    OrbCamera camera(0.55 * t, 0.35 + 0.1 * std::sin(0.9 * t), f.c.x, f.c.y, R);
    static const std::array<Move, 14> moves = rubikMoves();
    RubikTimeline timeline = rubikTimeline(t);
    // The ten rings hold 1, 8, 15, 21 and 24 dots and the same in reverse, 138 in all. The minimum
    // of one dot keeps the poles, where the cosine is practically zero.
    frame.dots.reserve(138);
    for (int L = 0; L < 10; ++L) {
        double lambda = L / 9.0 * pi - pi / 2;
        int n = std::max(1, static_cast<int>(std::round(24 * std::abs(std::cos(lambda)))));
        for (int k = 0; k < n; ++k) {
            double phi = 2 * pi * k / n;
            double P[3] = {std::cos(phi) * std::cos(lambda), std::sin(lambda), std::sin(phi) * std::cos(lambda)};
            bool highlighted = false;
            // Moves must run in index order, and each tests where the earlier ones left the point,
            // because turns about different axes do not commute. The half-open slab test gives a
            // point on a shared boundary to one slab only.
            for (int i = 0; i < 14; ++i) {
                double p = timeline.progress[i];
                if (p == 0) continue;
                const Move& m = moves[i];
                double along = P[m.axis];
                if (!(along >= m.lo && along < m.hi)) continue;
                double angle = p * m.ang, c = std::cos(angle), s = std::sin(angle);
                double x = P[0], y = P[1], z = P[2];
                if (m.axis == 0) {
                    P[1] = y * c - z * s;
                    P[2] = y * s + z * c;
                } else if (m.axis == 1) {
                    P[0] = x * c + z * s;
                    P[2] = z * c - x * s;
                } else {
                    P[0] = x * c - y * s;
                    P[1] = y * c + x * s;
                }
                if (i == timeline.current) highlighted = true;
            }
            OrbProjection q = camera.project(P[0], P[1], P[2]);
            double d = (q.depth + 1) / 2;
            double hr = highlighted ? 0.315 : 0, hw = highlighted ? 0.14 : 0;
            frame.dots.push_back(dotAt(q, (1.785 * d + 0.63 + hr) * f.s, 0.62 - 0.54 * d - hw, 1));
        }
    }
    return frame;
}

OrbFrame morphOrbFrame(const platform::Rect& rect, double t) {
    OrbFrame frame;
    // Set ahead of the early return, so that a frame without dots carries it too.
    frame.rMin = 0.25;
    auto cloud = orbCloud(rect);
    if (!cloud) return frame;
    const OrbCloud& f = *cloud;
    // Each shape has 2.3 s: it holds for 1.4 s, then eases into the next over 0.9 s. At t = 4.0, k
    // is 1 and local 1.7, so q is 1/3 and the outline is about 26% of the way from triangle to
    // square.
    double T = std::fmod(t, 6.9);
    int k = std::clamp(static_cast<int>(T / 2.3), 0, 2);
    double local = T - 2.3 * k;
    double q = local > 1.4 ? (local - 1.4) / 0.9 : 0;
    double e = q * q * (3 - 2 * q);
    int from = k, to = (k + 1) % 3;
    constexpr int samples = 160;
    std::array<Vec2, samples> outline{};
    for (int i = 0; i < samples; ++i) {
        double u = static_cast<double>(i) / samples;
        Vec2 a = morphShapePoint(from, u), b = morphShapePoint(to, u);
        outline[i] = {(a.x + (b.x - a.x) * e) * 1.45, (a.y + (b.y - a.y) * e) * 1.45};
    }
    // Blending leaves the samples unevenly spaced, so the outline is measured again and the 24
    // dots are set at equal distances along it.
    std::array<double, samples> segment{};
    double total = 0;
    for (int i = 0; i < samples; ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % samples];
        segment[i] = std::hypot(b.x - a.x, b.y - a.y);
        total += segment[i];
    }
    double breath = 1 + 0.02 * std::sin(3.1 * local);
    frame.dots.reserve(24);
    for (int j = 0; j < 24; ++j) {
        double target = j / 24.0 * total;
        double walked = 0;
        int i = 0;
        while (i < samples - 1 && walked + segment[i] < target) walked += segment[i++];
        double fraction = segment[i] > 0 ? std::min((target - walked) / segment[i], 1.0) : 0;
        Vec2 a = outline[i], b = outline[(i + 1) % samples];
        double x = a.x + (b.x - a.x) * fraction, y = a.y + (b.y - a.y) * fraction;
        frame.dots.push_back({f.c.x + x * breath * f.m, f.c.y + y * breath * f.m, 0, std::max(0.0162374625 * f.m, 0.35), 0.1, 1});
    }
    return frame;
}

} // namespace notch

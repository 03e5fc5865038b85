/*
 * Turns a start point, a heading and a target into a timed list of positions and headings for the
 * overlay to replay. plan() chooses the path, a bowed arc with a slight overshoot or a straight
 * line for reduced motion, and finish() adds the headings, a settling tail and the arrival time.
 * Path times are in milliseconds until finish() divides them by 1000. No state is kept between
 * calls, so equal input gives an equal flight.
 */
#include "hands-executor/cursor/VeskCursorMotion.h"

#include <algorithm>
#include <cmath>

namespace hands::VeskCursorMotion {

namespace {

constexpr double pi = std::numbers::pi;
// The tilt's per-frame decay at 120 frames a second, e^(-22/120).
constexpr double settleDecay = 1 - 0.16750938738839727;

// The bump's exponents and peak depend only on where it peaks: a flight
// computes them once rather than at every sample.
struct BumpCurve {
    double k1, k2, peak;

    // Dividing by the peak makes the highest value 1. The floor of 1.5 on the exponents shifts the
    // top for positions near the ends: 0.82 peaks at 0.82, but 0.9 gives exponents 9 and 1.5 and
    // peaks at about 0.857.
    explicit BumpCurve(double at)
        : k1(std::max(1.5, 10 * at)), k2(std::max(1.5, 10 * (1 - at))),
          peak(std::pow(k1 / (k1 + k2), k1) * std::pow(k2 / (k1 + k2), k2)) {}

    // x must lie in 0 ... 1, as a negative base with a fractional exponent gives NaN. The value is
    // 0 at both ends.
    double operator()(double x) const { return std::pow(x, k1) * std::pow(1 - x, k2) / peak; }
};

double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

} // namespace

// fmod leaves a value within one turn of zero, so a single correction is enough: 3π/2 becomes
// -π/2.
double wrap(double x) {
    double r = std::fmod(x, 2 * pi);
    if (r > pi) r -= 2 * pi;
    if (r < -pi) r += 2 * pi;
    return r;
}

// Eases from 0 to 1 with no speed or acceleration at either end, passing 0.5 at s = 0.5.
double minJerk(double s) { return s * s * s * (10 - 15 * s + 6 * s * s); }

double bump(double x, double at) { return BumpCurve(at)(x); }

// A planned 330 ms becomes 100, 600 becomes 120 and 1100 becomes 150.
double flight(double milliseconds) { return std::min(150.0, std::max(100.0, milliseconds / 5)); }

Point unit(Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::hypot(dx, dy);
    if (len == 0) len = 1;
    // Equal points give {0, 0} rather than NaN, thanks to the length of 1 set above.
    return {dx / len, dy / len};
}

ArcPath straight(Point a, Point b) {
    Point third{(b.x - a.x) / 3, (b.y - a.y) / 3};
    return ArcPath(a, {a.x + third.x, a.y + third.y}, {b.x - third.x, b.y - third.y}, b, 8);
}

ArcPath cursorArcPath(Point a, Point b, double startHandle, double endHandle, double arcSize, double arcFlow) {
    Point d{b.x - a.x, b.y - a.y};
    double m = std::max(1.0, length(d.x, d.y));
    Point n{-d.y / m, d.x / m};
    // Maps arcFlow from -1 ... 1 to 0 ... 1, which shares the bow between the two handles. The
    // 0.15 used by signatureArc() gives 0.7125 and 0.7875 of m * arcSize, so the arc leans
    // slightly towards its end.
    double flow = (arcFlow + 1) / 2;
    double o1 = (1 - flow / 2) * m * arcSize;
    double o2 = m * arcSize * (1 - (1 - flow) / 2);
    Point c1{a.x + startHandle * d.x + o1 * n.x, a.y + startHandle * d.y + o1 * n.y};
    Point c2{b.x - endHandle * d.x + o2 * n.x, b.y - endHandle * d.y + o2 * n.y};
    return ArcPath(a, c1, c2, b, 256);
}

std::vector<PathSample> glide(Point from, Point to, const ArcPath& path, const std::function<double(double)>& profile,
                              double milliseconds) {
    // Rounds up to whole steps, with at least two: 330 ms is 39.6 steps, so n is 40 and there are
    // 41 evenly timed samples.
    double c = std::ceil(milliseconds / step);
    int n = c < 3 ? 2 : int(c);
    std::vector<PathSample> samples;
    samples.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        double u = double(i) / n;
        Point p = path.at(profile(u));
        samples.push_back({u * milliseconds, p.x, p.y});
    }
    // Pins both ends to the exact points, whatever rounding the path or the profile brought in.
    samples.front().x = from.x;
    samples.front().y = from.y;
    samples.back().x = to.x;
    samples.back().y = to.y;
    return samples;
}

std::vector<PathSample> signatureArc(Point a, Point b, const Rect& box) {
    Point d{b.x - a.x, b.y - a.y};
    double distance = length(d.x, d.y);
    // Both signs bow the arc upwards for a horizontal move.
    double size = d.x >= 0 ? -0.16 : 0.16;
    ArcPath path = cursorArcPath(a, b, 0.3, 0.3, size, 0.15);
    // The overshoot never runs more than 8 points past the target.
    double overshoot = distance <= 1 ? 0.018 : std::min(0.018, 8 / distance);
    double width = std::max(4.0, std::min(box.width, box.height));
    // Farther and smaller targets take longer: 400 points to a 24-point box gives about 647, hence
    // 712 ms. The shortest result, 330, equals 1.1 * 300, so there is no jump at the limit. plan()
    // later compresses these times.
    double fitts = 120 * std::log2(distance / width + 1) + 150;
    double duration = fitts <= 300 ? 330 : 1.1 * std::min(1000.0, fitts);
    BumpCurve curve(0.82);
    // Progress passes 1 near the end and returns to it at u = 1, where the bump is zero. The curve
    // is held by reference, so the profile must not outlive this call.
    auto profile = [overshoot, &curve](double u) { return minJerk(u) + overshoot * curve(u); };
    return glide(a, b, path, profile, duration);
}

Trajectory finish(const std::vector<PathSample>& samples, double from, Point to, bool turning) {
    Trajectory trajectory;
    auto& out = trajectory.samples;
    out.reserve(samples.size() + 36);
    // f is the tilt away from the rest heading; π/4 is added back whenever a heading is stored.
    double f = wrap(from - pi / 4);
    std::size_t last = samples.empty() ? 0 : samples.size() - 1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double g = 0;
        if (turning) {
            // Measures velocity across up to two samples on either side, which smooths the
            // direction; at the ends the window is cut short.
            std::size_t lo = i >= 2 ? i - 2 : 0, hi = std::min(last, i + 2);
            double dt = std::max(0.001, (samples[hi].t - samples[lo].t) / 1000);
            double vx = (samples[hi].x - samples[lo].x) / dt, vy = (samples[hi].y - samples[lo].y) / dt;
            double speed = length(vx, vy);
            // At rest the arrow points up and to the left, so a move that way needs no tilt, while
            // a move straight right asks for 3π/4.
            double angle = wrap(std::atan2(vy, vx) + 3 * pi / 4);
            // No tilt below 40 points a second, full tilt from 300.
            double w = (speed - 40) / 260;
            g = w <= 0 ? 0 : w <= 1 ? angle * w : angle;
        }
        // The decay follows the real time between samples, so compressed flights turn at the same
        // rate. The first sample has e = 1 and keeps the starting heading.
        double e = i == 0 ? 1 : std::exp(-22 * (samples[i].t - samples[i - 1].t) / 1000);
        f += (1 - e) * wrap(g - f);
        out.push_back({samples[i].t / 1000, samples[i].x, samples[i].y, f + pi / 4});
    }
    if (!out.empty()) {
        // Holds the position while the tilt dies away, for at most 36 samples or 0.3 s.
        for (int k = 0; k < 36 && std::fabs(f) >= 0.002; ++k) {
            f *= settleDecay;
            Sample previous = out.back();
            out.push_back({previous.t + 1.0 / 120, previous.x, previous.y, f + pi / 4});
        }
        out.back().heading = pi / 4;
    }
    trajectory.arrival = arrival(out, to);
    return trajectory;
}

// Takes the first sample within one point of the target, which may come before the overshoot and
// the settling tail; if none is that near, the last time counts.
double arrival(const std::vector<Sample>& samples, Point target) {
    if (samples.empty()) return 0;
    for (const auto& s : samples) {
        if (length(s.x - target.x, s.y - target.y) <= 1) return s.t;
    }
    return samples.back().t;
}

Trajectory plan(Point a, double heading, Point b, const Rect& box, bool reduceMotion) {
    std::vector<PathSample> samples;
    bool turning = !reduceMotion;
    if (reduceMotion) {
        ArcPath path = straight(a, b);
        samples.reserve(16);
        samples.push_back({0, a.x, a.y});
        for (int j = 1; j <= 15; ++j) {
            double u = j / 15.0;
            Point p = path.at(minJerk(u));
            samples.push_back({120 * u, p.x, p.y});
        }
        samples.back().x = b.x;
        samples.back().y = b.y;
    } else {
        Rect target = box;
        // Written as negations so that a NaN size also gets the default square around the target.
        if (!(box.width > 0) || !(box.height > 0)) {
            target = {b.x - defaultTarget / 2, b.y - defaultTarget / 2, defaultTarget, defaultTarget};
        }
        samples = signatureArc(a, b, target);
        double total = samples.empty() ? 0 : samples.back().t;
        if (total > 0) {
            // Scales the times alone, so the arc and its easing keep their shape.
            double factor = flight(total) / total;
            for (auto& s : samples) s.t *= factor;
        }
    }
    return finish(samples, heading, b, turning);
}

Point seed(Point target, const std::optional<Rect>& within) {
    Point s{target.x - 140, target.y - 140};
    if (within && within->width > 4 && within->height > 4) {
        const Rect& r = *within;
        // The size test above guarantees low bounds below the high ones, which std::clamp
        // requires.
        auto clamp = [&r](Point p) {
            return Point{std::clamp(p.x, r.minX() + 2, r.maxX() - 2), std::clamp(p.y, r.minY() + 2, r.maxY() - 2)};
        };
        Point clamped = clamp(s);
        // A target in the top-left corner would start the flight on top of itself.
        if (std::fabs(clamped.x - target.x) < 8 && std::fabs(clamped.y - target.y) < 8) {
            // With a window at 0, 0 and a target at 5, 5 the start would be 2, 2, so it moves to
            // the other side at 145, 145, again kept inside the window.
            return clamp({target.x + 140, target.y + 140});
        }
        return clamped;
    }
    return {std::max(2.0, s.x), std::max(2.0, s.y)};
}

// Inverse of anchor() for the same heading. The heading runs from the tip to the anchor, so at
// rest the anchor lies about 11.3 points right of and below the tip.
Point tip(Point anchor, double heading) {
    return {anchor.x - anchorOffset * std::cos(heading), anchor.y - anchorOffset * std::sin(heading)};
}

Point anchor(Point tip, double heading) {
    return {tip.x + anchorOffset * std::cos(heading), tip.y + anchorOffset * std::sin(heading)};
}

} // namespace hands::VeskCursorMotion

#include "hands-executor/cursor/VeskCursorTheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hands::VeskCursorTheme {

using platform::AffineTransform;

const std::vector<PathPoint>& pointerPath() {
    static const std::vector<PathPoint> points{
        {{55, 30}, {0, 0}, {-7, -2}}, {{43, 41}, {-1, -8}, {0, 0}}, {{64, 98}, {0, 0}, {3, 8}},   {{77, 99}, {-4, 7}, {0, 0}},
        {{86, 79}, {0, 0}, {2, -4}},  {{95, 70}, {-4, 2}, {0, 0}},  {{108, 63}, {0, 0}, {7, -4}}, {{107, 50}, {7, 3}, {0, 0}},
    };
    return points;
}

const std::vector<Stroke>& pointerGlow() {
    static const std::vector<Stroke> strokes{{44, 0.02},  {36, 0.024}, {29, 0.03},  {23, 0.038},
                                             {18, 0.048}, {14, 0.06},  {10, 0.075}, {7, 0.095}};
    return strokes;
}

const std::vector<Stroke>& cueGlow() {
    static const std::vector<Stroke> strokes{{13, 0.024}, {9, 0.031}, {6, 0.04}, {3, 0.052}};
    return strokes;
}

const std::vector<std::pair<Point, Point>>& clickLines() {
    static const std::vector<std::pair<Point, Point>> lines{{{35, 20}, {34, 11}}, {{27, 25}, {19, 19}}, {{25, 34}, {15, 34}}};
    return lines;
}

const VeskCursorTrack& clickPointerScale() {
    static const VeskCursorTrack track{{{0, {100}}, {7, {93}}, {12, {103}}, {20, {100}}}};
    return track;
}

const VeskCursorTrack& clickScale() {
    static const VeskCursorTrack track{{{0, {110}}, {8, {130}}, {20, {150}}}};
    return track;
}

const VeskCursorTrack& clickOpacity() {
    static const VeskCursorTrack track{{{0, {0}}, {4, {100}}, {11, {100}}, {20, {0}}}};
    return track;
}

int frames(Action action) { return action == Action::click ? 20 : 1; }
int still(Action action) { return action == Action::click ? 8 : 0; }
double duration(Action action) { return action == Action::click ? 0.67 : 4.0; }

int frame(Action action, double t, bool reduceMotion) {
    if (reduceMotion) return still(action);
    double f = std::floor(std::max(0.0, t) * 30);
    if (!std::isfinite(f)) return 0;
    return int(std::fmod(f, frames(action)));
}

platform::Color color(const CursorRgb& c, double alpha) {
    return platform::Color::rgb(c[0] / 255, c[1] / 255, c[2] / 255, alpha);
}

Point local(Point p) { return {(p.x - hotspot.x) * unit, (p.y - hotspot.y) * unit}; }

platform::Path path(const std::vector<PathPoint>& points, bool closed) {
    platform::Path out;
    if (points.empty()) return out;
    out.moveTo(local(points.front().point));
    std::size_t steps = points.size() - 1 + (closed ? 1 : 0);
    for (std::size_t k = 1; k <= steps; ++k) {
        const PathPoint& previous = points[k - 1];
        const PathPoint& current = points[k % points.size()];
        bool curved = previous.out != Point{0, 0} || current.into != Point{0, 0};
        if (curved) {
            out.cubicTo(local({previous.point.x + previous.out.x, previous.point.y + previous.out.y}),
                        local({current.point.x + current.into.x, current.point.y + current.into.y}), local(current.point));
        } else {
            out.lineTo(local(current.point));
        }
    }
    if (closed) out.close();
    return out;
}

AffineTransform layerTransform(Point position, double scale) {
    Point anchor = local(layerAnchor), at = local(position);
    return AffineTransform::translation(-anchor.x, -anchor.y)
        .concatenated(AffineTransform::scale(scale, scale))
        .concatenated(AffineTransform::translation(at.x, at.y));
}

AffineTransform pointerTransform(Action action, double frame) {
    if (action == Action::idle) return AffineTransform::identity();
    return layerTransform(layerAnchor, clickPointerScale().value(frame) / 100);
}

std::optional<CueState> cueState(Action action, double frame) {
    if (action == Action::idle) return std::nullopt;
    return CueState{layerTransform(clickPosition, clickScale().value(frame) / 100), clickOpacity().value(frame) / 100};
}

Float floatOffset(double t) {
    double phase = std::fmod(t, 4) / 4;
    double a = 2 * std::numbers::pi * phase;
    return {{5 * std::sin(a), 6 * std::cos(a) - 5}, 0.04363323129985824 * std::cos(a)};
}

namespace {

double smoothFall(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return 1 - u * u * (3 - 2 * u);
}

} // namespace

double badgeAlpha(double t) {
    if (t <= badgeHold) return 1;
    return smoothFall((t - badgeHold) / badgeFade);
}

double fadeOut(double t) { return smoothFall(t / 0.4); }

platform::Size pill(platform::Size size) { return {size.width - 16, size.height - 16}; }

} // namespace hands::VeskCursorTheme

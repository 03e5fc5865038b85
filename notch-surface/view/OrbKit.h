#pragma once

#include "platform/gfx/Rect.h"

#include <cmath>
#include <optional>
#include <vector>

// What the point-cloud working glyphs share: dots, lines, an orthographic
// camera, a hash, value noise and points spread over the sphere.
namespace notch {

// One dot of a cloud, in view coordinates; larger z is nearer. `white` mixes
// from the surface's ink grey (0) to the opposite grey (1).
struct OrbDot {
    double x = 0, y = 0, z = 0, r = 0, white = 0, a = 1;
};

struct OrbLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, w = 0, white = 0, a = 0;
};

struct OrbProjection {
    double x, y, depth;
};

// Model axes: x right, y up, z towards the viewer; the view's y grows downwards.
struct OrbCamera {
    double sinY, cosY, sinP, cosP, cx, cy, scale;

    OrbCamera(double yaw, double pitch, double cx, double cy, double scale)
        : sinY(std::sin(yaw)), cosY(std::cos(yaw)), sinP(std::sin(pitch)), cosP(std::cos(pitch)), cx(cx), cy(cy), scale(scale) {}

    OrbProjection project(double x, double y, double z) const {
        double x1 = x * cosY + z * sinY;
        double z1 = z * cosY - x * sinY;
        double y2 = y * cosP - z1 * sinP;
        double depth = y * sinP + z1 * cosP;
        return {cx + x1 * scale, cy - y2 * scale, depth};
    }
};

struct OrbPoint {
    double x, y, z;
};

// One painted frame of a glyph: the lines first, then the dots back to front.
struct OrbFrame {
    std::vector<OrbLine> lines;
    std::vector<OrbDot> dots;
    double rMin = 0.3;
};

// The frame every point cloud shares: the rectangle's smaller side m, the dot
// scale (m / 300)^0.6 and the centre; none when m is 2 pt or less.
struct OrbCloud {
    double m, s;
    platform::Point c;
};
std::optional<OrbCloud> orbCloud(const platform::Rect& rect);

double orbFract(double v);
// A pseudo-random number in 0…1 that depends only on its arguments.
double orbHash(double x, double y);
double orbNoise(double x, double y);
// The i-th of n points spread evenly over the unit sphere.
OrbPoint orbFibPoint(int i, int n);
// The difference of two angles wrapped into −π…π.
double orbAngDiff(double a, double b);
// Rotation about the horizontal axis.
OrbPoint orbRotateX(OrbPoint p, double angle);
// The point scaled to unit length, its length taken at least 1e-6.
OrbPoint orbNormalized(OrbPoint p);

// The frames of the point-cloud glyphs for a rectangle at glyph time t; empty
// when the rectangle's smaller side is 2 pt or less.
OrbFrame composingOrbFrame(const platform::Rect& rect, double t);
OrbFrame ringOrbFrame(const platform::Rect& rect, double t);
OrbFrame braidOrbFrame(const platform::Rect& rect, double t);
OrbFrame waveOrbFrame(const platform::Rect& rect, double t);
OrbFrame globeOrbFrame(const platform::Rect& rect, double t);
OrbFrame orbitsOrbFrame(const platform::Rect& rect, double t);
OrbFrame webOrbFrame(const platform::Rect& rect, double t);
OrbFrame rubikOrbFrame(const platform::Rect& rect, double t);
OrbFrame morphOrbFrame(const platform::Rect& rect, double t);

// The rubik scramble at glyph time t: each move's progress and the move under way (-1: none).
struct RubikTimeline {
    double progress[14] = {};
    int current = -1;
};
RubikTimeline rubikTimeline(double t);

} // namespace notch

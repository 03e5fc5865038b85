#pragma once

#include "hands-executor/cursor/ArcPath.h"
#include "hands-executor/cursor/Trajectory.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <numbers>
#include <optional>
#include <vector>

// Planning of the overlay pointer's flights: pure and deterministic. Geometry is
// in global display points (y down); angles are radians in that frame.
namespace hands::VeskCursorMotion {

using platform::Rect;

// A step of a path before it is finished: t in milliseconds.
struct PathSample {
    double t = 0;
    double x = 0;
    double y = 0;
};

inline constexpr double rest = std::numbers::pi / 4;
inline constexpr double step = 1000.0 / 120;
inline constexpr double anchorOffset = 16;
inline constexpr double defaultTarget = 24;

double wrap(double x);
double minJerk(double s);
double bump(double x, double at);
double flight(double milliseconds);
Point unit(Point a, Point b);

ArcPath straight(Point a, Point b);
ArcPath cursorArcPath(Point a, Point b, double startHandle, double endHandle, double arcSize, double arcFlow);
std::vector<PathSample> glide(Point from, Point to, const ArcPath& path, const std::function<double(double)>& profile,
                              double milliseconds);

std::vector<PathSample> signatureArc(Point from, Point aim, const Rect& box);
Trajectory finish(const std::vector<PathSample>& samples, double from, Point to, bool turning);
double arrival(const std::vector<Sample>& samples, Point target);
Trajectory plan(Point from, double heading, Point to, const Rect& box, bool reduceMotion);

Point seed(Point target, const std::optional<Rect>& within);
Point tip(Point anchor, double heading);
Point anchor(Point tip, double heading);

} // namespace hands::VeskCursorMotion

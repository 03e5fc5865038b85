#include "hands-executor/cursor/Trajectory.h"

#include "hands-executor/cursor/VeskCursorMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hands::VeskCursorMotion {

double Trajectory::release() const { return std::max(0.0, arrival - 1.0 / 60); }

Sample Trajectory::sample(double t) const {
    if (samples.empty()) return {t, 0, 0, std::numbers::pi / 4};
    if (t <= samples.front().t) return samples.front();
    if (t >= samples.back().t) return samples.back();
    auto it = std::upper_bound(samples.begin(), samples.end(), t, [](double v, const Sample& s) { return v < s.t; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    double f = (t - a.t) / (b.t - a.t);
    return {t, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.heading + f * wrap(b.heading - a.heading)};
}

platform::Point Trajectory::velocity(double t) const {
    double last = samples.empty() ? 0 : samples.back().t;
    if (t > last + 0.008) return {0, 0};
    Sample later = sample(t + 0.008), earlier = sample(t - 0.008);
    return {(later.x - earlier.x) / 0.016, (later.y - earlier.y) / 0.016};
}

} // namespace hands::VeskCursorMotion

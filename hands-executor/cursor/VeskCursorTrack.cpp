#include "hands-executor/cursor/VeskCursorTrack.h"

#include <algorithm>

namespace hands {

namespace {

double bezier(double h, double p1, double p2) {
    double g = 1 - h;
    return 3 * g * g * h * p1 + 3 * g * h * h * p2 + h * h * h;
}

} // namespace

double VeskCursorTrack::eased(double t, double x1, double y1, double x2, double y2) {
    // The curve passes through both ends exactly; bisection would only come near them,
    // and a track must show a key's own value at its own frame.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    double lo = 0, hi = 1;
    for (int i = 0; i < 14; ++i) {
        double mid = (lo + hi) / 2;
        if (t > bezier(mid, x1, x2))
            lo = mid;
        else
            hi = mid;
    }
    return std::clamp(bezier((lo + hi) / 2, y1, y2), 0.0, 1.0);
}

std::vector<double> VeskCursorTrack::at(double x) const {
    if (keys.empty()) return {};
    if (x <= keys.front().first) return keys.front().second;
    if (x >= keys.back().first) return keys.back().second;
    auto after = std::upper_bound(keys.begin(), keys.end(), x, [](double v, const auto& key) { return v < key.first; });
    std::size_t n = std::min((after - 1)->second.size(), after->second.size());
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = value(x, i);
    return out;
}

double VeskCursorTrack::value(double x, std::size_t index) const {
    auto valueOf = [index](const std::vector<double>& values) { return index < values.size() ? values[index] : 0.0; };
    if (keys.empty()) return 0;
    if (x <= keys.front().first) return valueOf(keys.front().second);
    if (x >= keys.back().first) return valueOf(keys.back().second);
    auto after = std::upper_bound(keys.begin(), keys.end(), x, [](double v, const auto& key) { return v < key.first; });
    auto before = after - 1;
    if (index >= before->second.size() || index >= after->second.size()) return 0;
    double span = after->first - before->first;
    double p = span == 0 ? 0 : std::clamp((x - before->first) / span, 0.0, 1.0);
    // The last segment settles slowly into its final value.
    double x2 = after + 1 == keys.end() ? 1.0 : 0.25;
    double y = eased(p, 0.2, 0.75, x2, 1);
    return before->second[index] + (after->second[index] - before->second[index]) * y;
}

} // namespace hands

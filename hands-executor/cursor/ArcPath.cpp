#include "hands-executor/cursor/ArcPath.h"

#include <algorithm>
#include <cmath>

namespace hands::VeskCursorMotion {

namespace {

Point normalised(Point v) {
    double len = std::hypot(v.x, v.y);
    if (!(len > 0)) return {0, 0};
    return {v.x / len, v.y / len};
}

} // namespace

Point ArcPath::point(Point p0, Point c1, Point c2, Point p3, double u) {
    double v = 1 - u;
    double a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

ArcPath::ArcPath(Point a, Point b, Point c, Point d, int segments) : p0(a), c1(b), c2(c), p3(d) {
    int n = std::max(1, segments);
    us.reserve(n + 1);
    ss.reserve(n + 1);
    us.push_back(0);
    ss.push_back(0);
    Point previous = p0;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        double u = double(i) / n;
        Point q = point(u);
        double dx = q.x - previous.x, dy = q.y - previous.y;
        total += std::sqrt(dx * dx + dy * dy);
        us.push_back(u);
        ss.push_back(total);
        previous = q;
    }
    length = total;
    Point early = point(0.001), late = point(0.999);
    startTangent = normalised({p0.x - early.x, p0.y - early.y});
    endTangent = normalised({p3.x - late.x, p3.y - late.y});
}

Point ArcPath::at(double s) const {
    if (length < 1e-9) return point(std::min(1.0, std::max(0.0, s)));
    if (s > 1) return {p3.x + length * (s - 1) * endTangent.x, p3.y + length * (s - 1) * endTangent.y};
    if (s < 0) return {p0.x - length * s * startTangent.x, p0.y - length * s * startTangent.y};
    double d = s * length;
    std::size_t lo = 0, hi = ss.size() - 1;
    if (ss.size() >= 3) {
        // The first entry at or above d; the one before it lies below.
        auto it = std::lower_bound(ss.begin() + 1, ss.end(), d);
        hi = it == ss.end() ? ss.size() - 1 : std::size_t(it - ss.begin());
        lo = hi - 1;
    }
    double span = ss[hi] - ss[lo];
    if (span == 0) span = 1;
    double u = us[lo] + (d - ss[lo]) / span * (us[hi] - us[lo]);
    return point(u);
}

} // namespace hands::VeskCursorMotion

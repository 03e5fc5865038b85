#include "notch-surface/layout/NotchShape.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

using platform::Rect;

// One minus the circle constant of the four-arc cubic approximation: control
// points k × r from a corner draw a quarter circle of radius r.
constexpr double k = 0.44771525016920644;
constexpr int bulgeSteps = 26;
constexpr double bulgeWidth = 45;

} // namespace

NotchRadii notchShapeRadii(const Rect& bar, double flareR, double bottomR) {
    double h = bar.height, w = bar.width;
    double bottom = std::max(std::min({bottomR, h / 2, w / 2}), 0.0);
    double flare = std::max(std::min({0.8 * flareR, 0.4 * w, 7.0, h - bottom - 1}), 0.0);
    return {bottom, flare};
}

JunctionRadii notchJunctionRadii(const Rect& bar, double flare, const std::optional<Rect>& cutout) {
    if (!cutout || !(flare > 0) || !(cutout->width > 0)) return {};
    double l = bar.minX(), r = bar.maxX();
    return {std::max(std::min({flare, cutout->minX() - l, r - cutout->minX()}), 0.0),
            std::max(std::min({flare, r - cutout->maxX(), cutout->maxX() - l}), 0.0)};
}

platform::Path notchShapePath(const Rect& bar, double flareR, double bottomR, std::optional<double> bulgeX, double bulgeAmp,
                              const std::optional<Rect>& cutout, const std::optional<Rect>& flaresOutside) {
    platform::Path path;
    if (!(bar.width > 0.5) || !(bar.height > 0.5)) return path;
    auto [bottom, flare] = notchShapeRadii(bar, flareR, bottomR);
    double L = bar.minX(), R = bar.maxX(), H = bar.height;
    double fl = flare, fr = flare;
    if (flaresOutside) {
        fl = std::min(flare, std::max(flaresOutside->minX() - L, 0.0));
        fr = std::min(flare, std::max(R - flaresOutside->maxX(), 0.0));
    }
    path.moveTo({L - fl, 0});
    auto [jl, jr] = notchJunctionRadii(bar, flare, cutout);
    if (cutout) {
        double cl = cutout->minX(), cr = cutout->maxX();
        if (jl > 0) {
            path.lineTo({cl - jl, 0});
            path.cubicTo({cl - k * jl, 0}, {cl, k * jl}, {cl, jl});
            path.lineTo({cl, 0});
        }
        if (jr > 0) {
            path.lineTo({cr, 0});
            path.lineTo({cr, jr});
            path.cubicTo({cr, k * jr}, {cr + k * jr, 0}, {cr + jr, 0});
        }
    }
    path.lineTo({R + fr, 0});
    path.cubicTo({R + k * fr, 0}, {R, k * fr}, {R, fr});
    path.lineTo({R, H - bottom});
    path.quadTo({R, H}, {R - bottom, H});
    double x0 = R - bottom, x1 = L + bottom;
    if (bulgeX && bulgeAmp > 0.5) {
        for (int i = 1; i <= bulgeSteps; ++i) {
            double x = x0 + i * (x1 - x0) / bulgeSteps;
            double t = (x - *bulgeX) / bulgeWidth;
            path.lineTo({x, H + bulgeAmp * std::exp(-t * t)});
        }
    } else {
        path.lineTo({x1, H});
    }
    path.quadTo({L, H}, {L, H - bottom});
    path.lineTo({L, fl});
    path.cubicTo({L, k * fl}, {L - k * fl, 0}, {L - fl, 0});
    path.close();
    return path;
}

} // namespace notch

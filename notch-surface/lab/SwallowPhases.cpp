/*
 * Computes one frame's pose from time alone, apart from the channels a phase leaves as the
 * previous frame had them. Frames therefore have to be asked for in rising order, each given the
 * target of the one before.
 */
#include "notch-surface/lab/SwallowPhases.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch {

namespace {

// Each phase ends just before its bound: t = 0.1 already belongs to the release.
constexpr double squashEnd = 0.1;
constexpr double releaseEnd = 0.34;
constexpr double swallowEnd = 0.5;
constexpr double restEnd = 0.8;
constexpr double overshootFrom = 0.96;

} // namespace

SwallowPose swallowPose(double t, const Surface::Shape& lifted, const Surface::Shape& current) {
    const double x0 = lifted[0];
    const double w0 = lifted[1];
    const double h0 = lifted[2];
    const double pi = std::numbers::pi;
    SwallowPose pose;
    pose.target = current;
    auto& shape = pose.target;
    if (t < squashEnd) {
        const double s = std::sin(t / squashEnd * pi / 2);
        // x moves back by half the growth, which keeps the centre still: a width of 200 grows to
        // 208 while x drops by 4.
        shape[0] = x0 - 0.02 * w0 * s;
        shape[1] = w0 * (1 + 0.04 * s);
        shape[2] = h0 * (1 - 0.02 * s);
    } else if (t < releaseEnd) {
        // The shape is back by t = 0.2; the content goes on fading until 0.27, where the clamp
        // holds it at 0.
        const double u = std::min((t - squashEnd) / 0.1, 1.0);
        shape[0] = x0 - 0.5 * w0 * (0.04 - 0.04 * u);
        shape[1] = w0 * (1.04 - 0.04 * u);
        shape[2] = h0 * (0.98 + 0.02 * u);
        pose.contentAlpha = std::max(0.0, 1 - (t - squashEnd) / 0.17);
    } else if (t < swallowEnd) {
        const double v = (t - releaseEnd) / 0.16;
        // The narrowing is over at v = 0.71, before the bulge arrives at 85% of the width.
        const double s = std::sin(std::min(1.4 * v, 1.0) * pi);
        shape[0] = x0 + 0.04 * w0 * s;
        shape[1] = w0 * (1 - 0.08 * s);
        pose.bulge = SwallowPose::Bulge::set;
        pose.bulgeX = shape[0] + (0.15 + 0.7 * v) * shape[1];
        pose.bulgeAmp = h0 * 0.08 * std::sin(v * pi);
    } else if (t < restEnd) {
        shape[0] = x0;
        shape[1] = w0;
        shape[2] = h0;
        pose.bulge = SwallowPose::Bulge::clear;
    } else {
        const double r = std::min((t - restEnd) / 0.14, 1.0);
        // Eases out until t = 0.94: halfway, at r = 0.5, 66.5 of the 76 points are gone. Past 0.96
        // the height is h0 - 75.
        shape[2] = h0 - swallowLift * (1 - std::pow(1 - r, 3)) + (t > overshootFrom ? 1 : 0);
    }
    return pose;
}

} // namespace notch

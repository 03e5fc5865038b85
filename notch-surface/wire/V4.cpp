/*
 * Computes the motion curves and the two bubble colours of the design from the constants in the
 * header. The functions keep no state between calls: the caller supplies the time, phase or level
 * and gets a value back.
 */
#include "notch-surface/wire/V4.h"

#include "notch-surface/wire/HexColor.h"
#include "notch-surface/wire/SpringStep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch::V4 {

const platform::Color& bubbleFill() {
    // The literal has to parse, since the result is dereferenced unchecked. The static is built
    // once, so the returned reference stays valid.
    static const platform::Color color = *hexColor("#ecece8");
    return color;
}

const platform::Color& bubbleInk() {
    static const platform::Color color = *hexColor("#14161a");
    return color;
}

double springValue(double k, double c, double t) {
    if (!(t > 0)) return 0;
    // The sign of d selects the damping case. For k 366 and c 24.7, g is 12.35 and d about 213.5,
    // so the curve oscillates and overshoots 1. The band around zero avoids dividing by a tiny
    // root.
    double g = c / 2, d = k - g * g;
    if (d > 1e-9) {
        double w = std::sqrt(d);
        return 1 - std::exp(-g * t) * (std::cos(w * t) + (g / w) * std::sin(w * t));
    }
    if (d < -1e-9) {
        double r = std::sqrt(-d);
        double l1 = -g + r, l2 = -g - r;
        double b = l2 / (l1 - l2);
        return 1 + b * std::exp(l1 * t) - (1 + b) * std::exp(l2 * t);
    }
    return 1 - (1 + g * t) * std::exp(-g * t);
}

SpringState springStep(double x, double v, double dt, double k, double c) {
    SpringMotion moved = notch::springStep({x, v}, dt, {k, c});
    return {moved.x, moved.v};
}

Pulse heartbeat(double phase) {
    // Keeps the fractional part, so phase may grow without limit and -0.25 becomes 0.75.
    double f = phase - std::floor(phase);
    HeartbeatStop previous{0, 1, 0.35};
    for (const auto& stop : heartbeatStops) {
        if (stop.phase >= f) {
            double span = stop.phase - previous.phase;
            // At f = 0 the first stop matches with a zero span, hence the guard. For f = 0.05, u
            // is 0.5 and e is 0.5, giving scale 1.14 and alpha 0.65.
            double u = span > 0 ? (f - previous.phase) / span : 0;
            double e = u < 0.5 ? 2 * u * u : 1 - (2 - 2 * u) * (2 - 2 * u) / 2;
            return {previous.scale + e * (stop.scale - previous.scale), previous.alpha + e * (stop.alpha - previous.alpha)};
        }
        previous = stop;
    }
    return {1, 0.35};
}

double caretAlpha(double t) {
    // Starts at 0.95 when t is 0, falls to 0.2 at half a period (0.575 s) and returns.
    return (std::cos(2 * std::numbers::pi * std::fmod(t, caretPeriod) / caretPeriod) + 1) * 0.5 * 0.75 + 0.2;
}

// The gain would pass 1 for levels above about 0.69, so the result is capped.
double ruleAlpha(double level) { return std::min(level * hairlineGain, 1.0); }

} // namespace notch::V4

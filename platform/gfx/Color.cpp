/*
 * Mixes, composites and describes colours, returning new values and leaving its operands alone.
 */
#include "platform/gfx/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

std::optional<Color> Color::blended(double fraction, const Color& other) const {
    // Clamping would let NaN through.
    if (!std::isfinite(fraction)) return std::nullopt;
    double f = std::clamp(fraction, 0.0, 1.0);
    auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return Color{mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
}

Color Color::composited(const Color& over) const {
    double a = over.alpha + alpha * (1 - over.alpha);
    // Both colours are fully transparent here, and the division below would be by zero.
    if (a <= 0) return clear();
    // White at alpha 0.5 over opaque black: a = 1, each channel 0.5.
    auto mix = [&](double under, double top) { return (top * over.alpha + under * alpha * (1 - over.alpha)) / a; };
    return {mix(red, over.red), mix(green, over.green), mix(blue, over.blue), a};
}

std::string Color::description() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "sRGB %.6g %.6g %.6g %.6g", red, green, blue, alpha);
    return buffer;
}

} // namespace platform

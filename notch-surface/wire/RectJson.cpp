#include "notch-surface/wire/RectJson.h"

#include <cstdio>
#include <cstdlib>

namespace notch {

namespace {

double roundTo(double value, double scale) {
    if (!std::isfinite(value)) return value;
    // Decide the half from the shortest decimal text of the value, as it was
    // written, not from its binary neighbour: 100.05 is stored as 100.04999...
    // yet rounds to 100.1.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value * scale);
    double scaled = std::strtod(text, nullptr);
    return std::round(scaled) / scale;
}

} // namespace

double round1(double value) { return roundTo(value, 10); }

double round3(double value) { return roundTo(value, 1000); }

} // namespace notch

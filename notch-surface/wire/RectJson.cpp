#include "notch-surface/wire/RectJson.h"

#include <cstdio>
#include <cstdlib>

namespace notch {

double round1(double value) {
    if (!std::isfinite(value)) return value;
    // Decide the half from the shortest decimal text of the value, as it was
    // written, not from its binary neighbour: 100.05 is stored as 100.04999...
    // yet rounds to 100.1.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value * 10);
    double scaled = std::strtod(text, nullptr);
    return std::round(scaled) / 10;
}

} // namespace notch

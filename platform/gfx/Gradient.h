#pragma once

#include "platform/gfx/Color.h"

#include <optional>
#include <vector>

namespace platform {

// Colours at locations 0 to 1 along a gradient's axis.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;

    // Without locations the colours are spread evenly. nullopt without colours,
    // or when the locations do not match the colours one for one or are not
    // finite numbers.
    static std::optional<Gradient> make(std::vector<Color> colors, std::vector<double> locations = {});
};

} // namespace platform

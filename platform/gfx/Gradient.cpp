/*
 * Builds a gradient only from input whose colours and locations pair up, so that painting can
 * index both lists together.
 */
#include "platform/gfx/Gradient.h"

#include <cmath>

namespace platform {

std::optional<Gradient> Gradient::make(std::vector<Color> colors, std::vector<double> locations) {
    if (colors.empty()) return std::nullopt;
    if (locations.empty()) {
        std::size_t n = colors.size();
        // Three colours get 0, 0.5 and 1; a lone one gets 0, as n - 1 would divide by zero.
        for (std::size_t i = 0; i < n; ++i) locations.push_back(n == 1 ? 0 : double(i) / double(n - 1));
    }
    if (locations.size() != colors.size()) return std::nullopt;
    for (double l : locations) {
        if (!std::isfinite(l)) return std::nullopt;
    }
    return Gradient{std::move(colors), std::move(locations)};
}

} // namespace platform

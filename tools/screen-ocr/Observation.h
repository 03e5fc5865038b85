#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tools {

// A box in normalised image coordinates: 0 to 1 on both axes, origin at the
// bottom-left corner, y growing upwards.
struct NormalizedBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxY() const { return y + height; }
};

// One recognised region of text with its candidate readings, best first.
struct Observation {
    NormalizedBox box;
    std::vector<std::string> candidates;

    std::vector<std::string> topCandidates(std::size_t count) const {
        return {candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(std::min(count, candidates.size()))};
    }
};

} // namespace tools

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One face of an installed or registered font file, as fontconfig found it.
// Sizes are not part of a face; metrics here are per unit of point size.
struct FontFace {
    std::string file;
    int index = 0;
    std::string family;
    std::string postscriptName;
    int weight = 400; // OpenType scale
    bool italic = false;
    int width = 100; // fontconfig width, 100 is normal
    std::vector<std::uint32_t> axes;
    double unitsPerEm = 1000;
    double xHeightUnits = 0;
    double capHeightUnits = 0;
    double bboxHeightUnits = 0;
};

} // namespace platform

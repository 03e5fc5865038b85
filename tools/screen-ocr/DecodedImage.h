#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// An opaque picture, three bytes (red, green, blue) a pixel, rows packed.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

} // namespace tools

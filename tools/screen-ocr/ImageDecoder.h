#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// An opaque picture, three bytes (red, green, blue) a pixel, rows packed.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes the image file at `path` with its orientation applied and its longer edge
// at most `maxEdge` pixels; a smaller image keeps its size. Transparent parts are
// laid over white. Nothing when the file is not a decodable image.
std::optional<DecodedImage> decodeDownscaled(const std::string& path, int maxEdge);

} // namespace tools

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// An uncompressed TIFF of a picture given as 32-bit ARGB pixels with straight
// alpha, rows top to bottom without padding: 8-bit RGBA samples, the alpha
// unassociated, one strip. None when the size is not positive or the writer fails.
std::optional<std::string> encodeTiff(const std::uint32_t* pixels, int width, int height);

} // namespace platform

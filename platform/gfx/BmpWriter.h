#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A Windows bitmap file of an opaque picture given as 32-bit ARGB pixels
// (alpha ignored), rows top to bottom without padding: 24 bits a pixel,
// uncompressed, rows stored bottom up as the format has them. None when the
// size is not positive or the file would pass 4 GiB.
std::optional<std::string> encodeBmp(const std::uint32_t* pixels, int width, int height);

} // namespace platform

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// JPEG bytes of an opaque picture given as 32-bit ARGB pixels (premultiplied or
// not: alpha is ignored), rows top to bottom without padding. `quality` runs from
// 0 (smallest) to 1 (best), as a compression factor. None when the size is not
// positive or the encoder fails.
std::optional<std::string> encodeJpeg(const std::uint32_t* pixels, int width, int height, double quality);

} // namespace platform

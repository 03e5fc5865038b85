#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A GIF of an opaque picture given as 32-bit ARGB pixels (alpha ignored), rows
// top to bottom without padding. A picture of at most 256 colours keeps them
// exactly; a richer one is mapped onto a cube of 8 reds, 8 greens and 4 blues.
// None when the size is not positive or passes GIF's 65,535 a side, or the
// encoder fails.
std::optional<std::string> encodeGif(const std::uint32_t* pixels, int width, int height);

} // namespace platform

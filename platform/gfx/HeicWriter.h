#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Whether this machine's HEIF library carries an HEVC encoder.
bool heicEncoderAvailable();

// An HEIC file of an opaque picture given as 32-bit ARGB pixels (alpha
// ignored), rows top to bottom without padding, at `quality` from 0 (smallest)
// to 1 (best). None when the size is not positive, no encoder is there or it fails.
std::optional<std::string> encodeHeic(const std::uint32_t* pixels, int width, int height, double quality);

} // namespace platform

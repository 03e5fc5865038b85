#pragma once

#include "tools/screen-ocr/DecodedImage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

// The most pixels a picture may have, by its header, to be decoded at all: the
// largest screen made (7680 by 4320) twice over. A file claiming more is refused
// before any decoding, so that a few bytes cannot claim gigabytes.
inline constexpr std::int64_t MAX_DECODE_PIXELS = std::int64_t{8192} * 8192;

// Decodes the image file at `path` with its orientation applied and its longer edge
// at most `maxEdge` pixels; a smaller image keeps its size. Transparent parts are
// laid over white. Nothing when the file is not a whole, decodable image, or when
// its header claims more than MAX_DECODE_PIXELS pixels.
std::optional<DecodedImage> decodeDownscaled(const std::string& path, int maxEdge);

} // namespace tools

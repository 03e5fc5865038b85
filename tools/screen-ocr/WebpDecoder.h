#pragma once

#include "tools/screen-ocr/DecodedImage.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tools {

// Decodes a still WebP picture, lossy or lossless, held whole in `bytes`, straight
// to at most `maxEdge` pixels on its longer edge, transparent parts over white. A
// picture of more than `maxPixels` pixels by its header is refused before anything
// is decoded. Nothing when the data is not a whole, sound WebP still.
std::optional<DecodedImage> decodeWebp(std::string_view bytes, int maxEdge, std::int64_t maxPixels);

} // namespace tools

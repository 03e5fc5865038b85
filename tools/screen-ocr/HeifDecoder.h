#pragma once

#include "tools/screen-ocr/DecodedImage.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tools {

// Whether `head`, the start of a file, is an HEIF container this machine's
// library reads (HEIC among them).
bool isHeif(std::string_view head);

// Decodes the primary picture of an HEIF file held whole in `bytes`, turned as
// the file says, shrunk to at most `maxEdge` pixels on its longer edge,
// transparent parts over white. A picture of more than `maxPixels` pixels by its
// header is refused before anything is decoded. Nothing when the data is not a
// whole, sound picture.
std::optional<DecodedImage> decodeHeif(std::string_view bytes, int maxEdge, std::int64_t maxPixels);

} // namespace tools

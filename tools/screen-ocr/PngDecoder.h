#pragma once

#include "tools/screen-ocr/DecodeBudget.h"
#include "tools/screen-ocr/DecodedImage.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace tools {

// Decodes the PNG file `file` (read from its start) shrunk to at most `maxEdge`
// pixels on its longer edge, transparent parts over white. A picture of more
// than `maxPixels` pixels by its header is refused before anything is decoded;
// a picture that is not interlaced is shrunk row by row as it is decoded.
// Nothing when the file is not a whole, sound PNG.
// Between rows it looks at `outOfTime`, and stops with nothing once it is spent.
std::optional<DecodedImage> decodePng(std::FILE* file, int maxEdge, std::int64_t maxPixels, const OutOfTime& outOfTime = {});

} // namespace tools

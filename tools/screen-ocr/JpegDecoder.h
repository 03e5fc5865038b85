#pragma once

#include "tools/screen-ocr/DecodeBudget.h"
#include "tools/screen-ocr/DecodedImage.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace tools {

// Decodes the JPEG file `file` (read from its start) shrunk to at most `maxEdge`
// pixels on its longer edge and turned upright by its orientation tag. A picture
// of more than `maxPixels` pixels by its header is refused before anything is
// decoded; the decoder works at the smallest scale that still covers the target
// and shrinks row by row. Nothing when the file is not a whole, sound JPEG: one
// that ends before its last row is refused, not filled in. A progressive file of
// more than MAX_JPEG_SCANS scans is refused as its scans are read: each scan passes
// over the whole picture again, so a small file of many could take minutes.
std::optional<DecodedImage> decodeJpeg(std::FILE* file, int maxEdge, std::int64_t maxPixels, const OutOfTime& outOfTime = {});

// The most scans a progressive JPEG may have; real encoders write about ten.
inline constexpr int MAX_JPEG_SCANS = 256;

} // namespace tools

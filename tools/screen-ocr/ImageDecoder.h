#pragma once

#include "tools/screen-ocr/DecodeBudget.h"
#include "tools/screen-ocr/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tools {

// The most pixels a picture may have, by its header, to be decoded at all: the
// largest screen made (7680 by 4320) twice over. A file claiming more is refused
// before any decoding, so that a few bytes cannot claim gigabytes.
inline constexpr std::int64_t MAX_DECODE_PIXELS = std::int64_t{8192} * 8192;

// An SVG document is drawn apart from the program, for at most this much
// processor time (half the file mode's budget, the rest left to recognition) and
// memory; one that takes more, or ends its drawing by a crash, is not decoded.
inline constexpr double MAX_SVG_DRAW_SECONDS = 10;
inline constexpr std::size_t MAX_SVG_DRAW_BYTES = std::size_t{1} << 30;

// The largest image file read: a regular file, opened without waiting, of at most
// this many bytes (the decoders that need a picture whole hold it in memory).
inline constexpr std::size_t MAX_IMAGE_FILE_BYTES = 256 * 1024 * 1024;

// Decodes the image file at `path` (PNG, JPEG, WebP, HEIF, SVG or any format of
// the system's loaders) with its orientation applied and its longer edge at most
// `maxEdge` pixels; a smaller image keeps its size. Transparent parts are laid
// over white. Nothing when the file is not a whole, decodable image, when its
// header claims more than MAX_DECODE_PIXELS pixels, when an SVG document passes
// the bounds of platform/gfx/SvgBounds.h or fails to draw within its limits, or
// when `outOfTime` says so first.
std::optional<DecodedImage> decodeDownscaled(const std::string& path, int maxEdge, const OutOfTime& outOfTime = {});

} // namespace tools

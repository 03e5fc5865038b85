#pragma once

#include "hands-executor/ax/OwnWindowGuard.h"
#include "platform/core/Json.h"

#include <cstdint>

namespace hands {

inline constexpr double screenshotJpegQuality = 0.7;

// One still image of a display with this executor's own windows left out and the
// pointer drawn in, scaled down (never up) so its longer side is at most
// `maxDimension` pixels, as {"mimeType", "data" (base64 JPEG), "width", "height",
// "displayId", "bounds"}. Both system answers are awaited so that a "cancel" ends the
// capture within 10 ms.
platform::Json capture(OwnWindowGuard& guard, std::uint32_t displayId, std::int64_t maxDimension, std::int64_t generation);

// The image size for a display frame: the longer side at most `maxDimension`, never
// larger than the frame in points, at least 1 pixel each way.
struct PixelSize {
    int width = 1;
    int height = 1;
};
PixelSize screenshotSize(double pointsWide, double pointsHigh, std::int64_t maxDimension);

} // namespace hands

/*
 * Turns the order for a drawing into text and back, and checks the header of its answer.
 * renderSvgApart passes its own order through orderText and orderFrom first, so limits that do not
 * survive the trip stop a drawing before it starts. pixelBytesAfter works out the raster size
 * again with rasterSizeFor and wants an exact match, so sizing and checking must stay the same
 * arithmetic.
 */
#include "platform/gfx/SvgDrawingWire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace platform::svgwire {

unsigned documentSeals() { return F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE; }

std::string orderText(const Order& order) {
    char text[128];
    // Seventeen significant digits bring a double back unchanged. The six numbers at their longest
    // take 92 characters, so the text is never cut.
    std::snprintf(text, sizeof text, "%d %d %d %.17g %llu %lld", order.longestSide, order.enlarge ? 1 : 0, order.largestSide,
                  order.seconds, static_cast<unsigned long long>(order.memoryBytes),
                  static_cast<long long>(order.embeddedPixels));
    return text;
}

std::optional<Order> orderFrom(const char* text) {
    Order order;
    int enlarge = -1;
    unsigned long long memory = 0;
    long long pixels = 0;
    int used = 0;
    // %n is not counted among the six; comparing it with the length refuses trailing text, as in
    // "800 1 4096 2 1000 0x", where 19 of 20 characters are read.
    if (std::sscanf(text, "%d %d %d %lf %llu %lld%n", &order.longestSide, &enlarge, &order.largestSide, &order.seconds, &memory,
                    &pixels, &used) != 6 ||
        static_cast<std::size_t>(used) != std::strlen(text))
        return std::nullopt;
    // %lf also reads "inf" and "nan", and a NaN would pass the test against zero.
    if (order.longestSide < 1 || order.largestSide < 1 || (enlarge != 0 && enlarge != 1) || !std::isfinite(order.seconds) ||
        order.seconds <= 0 || memory == 0 || pixels < 0)
        return std::nullopt;
    order.enlarge = enlarge == 1;
    order.memoryBytes = static_cast<std::size_t>(memory);
    order.embeddedPixels = pixels;
    return order;
}

Outcome outcomeOf(SvgRefusal refusal) {
    switch (refusal) {
    case SvgRefusal::convolutionOrder: return Outcome::refusedConvolution;
    case SvgRefusal::embeddedPixels: return Outcome::refusedEmbeddedPixels;
    case SvgRefusal::entities: return Outcome::refusedEntities;
    case SvgRefusal::inflating: return Outcome::refusedInflating;
    }
    return Outcome::undecodable;
}

std::optional<SvgRefusal> refusalOf(Outcome outcome) {
    // Searching through outcomeOf keeps the two mappings inverse to each other.
    for (SvgRefusal refusal :
         {SvgRefusal::convolutionOrder, SvgRefusal::embeddedPixels, SvgRefusal::entities, SvgRefusal::inflating})
        if (outcomeOf(refusal) == outcome) return refusal;
    return std::nullopt;
}

// Needs positive, finite sizes. For a longest side of 100, 1000 by 1 scales by 0.1 to 100 by 0,
// and the clamp makes that 100 by 1.
RasterSize rasterSizeFor(double width, double height, const Order& order) {
    double scale = order.longestSide / std::max(width, height);
    if (!order.enlarge) scale = std::min(scale, 1.0);
    return {std::clamp(static_cast<std::int32_t>(std::lround(width * scale)), 1, order.longestSide),
            std::clamp(static_cast<std::int32_t>(std::lround(height * scale)), 1, order.longestSide)};
}

namespace {

bool sized(double width, double height) { return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0; }

} // namespace

std::optional<std::size_t> pixelBytesAfter(const Header& header, const Order& order) {
    if (header.unused != 0) return std::nullopt;
    const bool fits =
        sized(header.width, header.height) && header.width <= order.largestSide && header.height <= order.largestSide;
    const RasterSize raster{header.rasterWidth, header.rasterHeight};
    if (header.outcome == Outcome::drawn) {
        if (!fits || raster != rasterSizeFor(header.width, header.height, order)) return std::nullopt;
        return static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height) * 4;
    }
    // Without a drawing no pixels follow, so a raster size here is refused.
    if (raster != RasterSize{}) return std::nullopt;
    switch (header.outcome) {
    // Zero bytes is a valid answer, unlike nothing: the outcome must agree with the sizes sent
    // beside it.
    case Outcome::noSize: return sized(header.width, header.height) ? std::nullopt : std::optional<std::size_t>(0);
    case Outcome::tooLarge: return sized(header.width, header.height) && !fits ? std::optional<std::size_t>(0) : std::nullopt;
    case Outcome::undecodable:
    case Outcome::refusedConvolution:
    case Outcome::refusedEmbeddedPixels:
    case Outcome::refusedEntities:
    case Outcome::refusedInflating: return header.width == 0 && header.height == 0 ? std::optional<std::size_t>(0) : std::nullopt;
    case Outcome::drawn: break;
    }
    return std::nullopt;
}

} // namespace platform::svgwire

/*
 * Lays out and paints the logo's contact sheet, and turns contour points into JSON for the motion
 * records. Each moment is drawn four times, large and small in both bands, at places computed from
 * its column and band alone.
 */
#include "notch-surface/lab/LogoContactSheet.h"

namespace notch {

namespace {

// Offsets from the top of a band: the large logo ends at 16 + 128 = 144, and the small one spans
// 146 to 166, inside the band's 168.
constexpr double largeTop = 16;
constexpr double largeSide = 128;
constexpr double smallTop = 146;
constexpr double smallSide = 20;

} // namespace

platform::Rect LogoContactSheet::band(int light) { return {0, light * bandHeight, size.width, bandHeight}; }

platform::Rect LogoContactSheet::largeRect(std::size_t column, int light) {
    return {static_cast<double>(column) * columnWidth, light * bandHeight + largeTop, largeSide, largeSide};
}

// Column 3 in band 1 gives x = 3 × 128 + (128 − 20) / 2 = 438 and y = 168 + 146 = 314.
platform::Rect LogoContactSheet::smallRect(std::size_t column, int light) {
    return {static_cast<double>(column) * columnWidth + (columnWidth - smallSide) / 2, light * bandHeight + smallTop, smallSide,
            smallSide};
}

void LogoContactSheet::paint(platform::GraphicsContext& context, const VeskMotionAsset& logo,
                             const std::vector<double>& moments) {
    for (int light = 0; light < 2; ++light) {
        context.fillRect(band(light), light ? platform::Color::white() : platform::Color::black());
        for (std::size_t i = 0; i < moments.size(); ++i) {
            logo.draw(context, largeRect(i, light), 1, moments[i], light != 0);
            logo.draw(context, smallRect(i, light), 1, moments[i], light != 0);
        }
    }
}

platform::Json pointPairs(const std::vector<platform::Point>& points) {
    platform::Json pairs = platform::Json::array();
    // The brace list starts with a number, so nlohmann appends it as a two-element array, not as
    // an object member.
    for (const auto& point : points) pairs.push_back({point.x, point.y});
    return pairs;
}

} // namespace notch

/*
 * Puts the point size in as the optical size only when the face has that axis and the font does
 * not set it: at 17 points with wght 600, the list is opsz 17, wght 600.
 */
#include "platform/text/DrawnVariations.h"

#include <algorithm>

namespace platform {

std::vector<Font::Variation> drawnVariations(const Font& font) {
    constexpr std::uint32_t opsz = fontTag("opsz");
    const auto& axes = font.variationAxes();
    std::vector<Font::Variation> drawn;
    const bool ownSize =
        std::any_of(font.variations().begin(), font.variations().end(), [](const Font::Variation& v) { return v.first == opsz; });
    if (!ownSize && std::find(axes.begin(), axes.end(), opsz) != axes.end()) drawn.emplace_back(opsz, font.pointSize());
    drawn.insert(drawn.end(), font.variations().begin(), font.variations().end());
    return drawn;
}

} // namespace platform

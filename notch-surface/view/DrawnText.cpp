/*
 * Measures, draws and shortens single lines of text with one font and colour. Sizing and drawing
 * share the same check and the same unlimited layout width, so a measured size fits what is drawn.
 * Text that cannot be drawn has an empty size and is skipped when drawing.
 */
#include "notch-surface/view/DrawnText.h"

#include "platform/core/Text.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextLayout.h"

#include <cmath>
#include <limits>

namespace notch::DrawnText {
namespace {

platform::AttributedString line(const std::string& text, const platform::Font& font,
                                const std::optional<platform::Color>& color) {
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = color;
    return platform::AttributedString(text, attributes);
}

} // namespace

bool drawable(const std::string& text, const platform::Font& font) {
    double size = font.pointSize();
    return !text.empty() && std::isfinite(size) && size > 0;
}

platform::TextLayout layout(const std::string& text, const platform::Font& font, const std::optional<platform::Color>& color) {
    return platform::TextLayout(line(text, font, color), std::numeric_limits<double>::infinity());
}

platform::Size size(const std::string& text, const platform::Font& font) {
    if (!drawable(text, font)) return {};
    // The colour is only a filler here, since the result holds nothing but width and height.
    platform::Rect r =
        platform::TextLayout::measure(line(text, font, platform::Color::black()), std::numeric_limits<double>::infinity());
    return {r.width, r.height};
}

void draw(platform::GraphicsContext& context, const std::string& text, const platform::Font& font, const platform::Color& color,
          platform::Point origin) {
    // The origin is checked too, so a rect with a non-finite centre passed to drawCentred draws
    // nothing.
    if (!drawable(text, font) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
    layout(text, font, color).draw(context, origin);
}

void drawCentred(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                 const platform::Color& color, const platform::Rect& rect) {
    platform::Size s = size(text, font);
    draw(context, text, font, color, {rect.midX() - s.width / 2, rect.midY() - s.height / 2});
}

std::string tailTruncated(const std::string& text, const platform::Font& font, double width) {
    // Text that fits comes back unchanged, without an ellipsis; so does undrawable text for any
    // width from 0 up.
    if (size(text, font).width <= width) return text;
    std::vector<std::size_t> ends = platform::graphemeEnds(text);
    // The longest prefix that fits with the ellipsis, found by bisection.
    std::size_t lo = 0, hi = ends.size();
    // Cutting at grapheme ends keeps a letter and its combining accent together.
    auto cut = [&](std::size_t count) { return text.substr(0, count == 0 ? 0 : ends[count - 1]) + "\u2026"; };
    while (lo < hi) {
        // Rounding up lets lo advance when only two counts remain. With five graphemes of which
        // three fit, 3 fits, 4 does not, and the loop ends at 3.
        std::size_t mid = (lo + hi + 1) / 2;
        if (size(cut(mid), font).width <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If not even one grapheme fits, lo is 0 and the result is the ellipsis alone, even where that
    // is wider than the limit.
    return cut(lo);
}

} // namespace notch::DrawnText

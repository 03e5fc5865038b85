#pragma once

#include "platform/gfx/Rect.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontMetrics.h"
#include "platform/text/FontWeight.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The OpenType tag of four characters as a 32-bit number, first character in the high byte.
constexpr std::uint32_t fontTag(const char (&tag)[5]) {
    return (std::uint32_t(std::uint8_t(tag[0])) << 24) | (std::uint32_t(std::uint8_t(tag[1])) << 16) |
           (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint32_t(std::uint8_t(tag[3]));
}

// A face at a point size, with optional variation-axis settings. A value:
// copies are cheap (what a font is, is shared by its copies) and equal fonts
// draw the same.
//
// The system interface font stands in as Inter, the monospaced font as DejaVu
// Sans Mono, the serif as DejaVu Serif and emoji as Noto Color Emoji.
class Font {
public:
    using Variation = std::pair<std::uint32_t, double>;

    // A font whose family, PostScript name or full name is `name`, looked up in
    // the installed and registered fonts. nullopt when no face carries that name:
    // fontconfig's nearest substitute is never taken for a named font.
    static std::optional<Font> named(std::string_view name, double size);
    static Font system(double size, FontWeight weight = FontWeight::regular);
    static Font monospacedSystem(double size, FontWeight weight = FontWeight::regular);
    static std::optional<Font> serifSystem(double size);
    static std::optional<Font> emoji(double size);

    const std::string& name() const { return state_->face->postscriptName; }
    const std::string& family() const { return state_->face->family; }
    double pointSize() const { return state_->size; }
    int weight() const;
    bool isBold() const { return weight() >= 600; }
    bool isItalic() const { return state_->face->italic; }
    const FontFace& face() const { return *state_->face; }
    const std::vector<Variation>& variations() const { return state_->variations; }

    Font withSize(double size) const;
    // The same font with an OpenType feature turned on by its tag ("tnum": digits of one width).
    Font withFeature(const std::string& tag) const;
    const std::vector<std::string>& features() const { return state_->features; }
    // The same face with one axis set; a face without that axis draws as before.
    Font withVariation(std::uint32_t tag, double value, double size) const;
    // The face of the same family with the bold (or italic) trait added, or this
    // font unchanged when the family has no such face.
    Font withBoldTrait() const;
    Font withItalicTrait() const;

    const std::vector<std::uint32_t>& variationAxes() const { return state_->face->axes; }
    FontMetrics metrics() const;
    // The height of one line of this font alone, as the text layout gives it.
    double defaultLineHeight() const;
    // Bounds of the glyph for `c` (y up from the baseline, in points); nullopt when
    // the font has no glyph for it.
    std::optional<Rect> glyphBounds(char32_t c) const;
    // A stable text naming the font, for cache keys. Made once with the font:
    // every measured word looks it up.
    const std::string& description() const { return state_->description; }

    bool operator==(const Font& other) const;

    Font(std::shared_ptr<const FontFace> face, double size, std::vector<Variation> variations = {},
         std::vector<std::string> features = {});

private:
    // Fonts are copied into every run of styled text: a copy shares this.
    struct State {
        std::shared_ptr<const FontFace> face;
        double size;
        std::vector<Variation> variations;
        std::vector<std::string> features;
        std::string description;
    };
    std::shared_ptr<const State> state_;

    static std::string describe(const FontFace& face, double size, const std::vector<Variation>& variations,
                                const std::vector<std::string>& features);
};

} // namespace platform

#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttributes.h"

#include <cstdint>
#include <optional>

namespace notch {

// Fonts and text attributes of the markdown renderer: body text in the
// interface or the serif family, bold and italic forms, and inline code.
struct MDStyle {
    bool uiFamily = true;
    // The tokens of the rendering, which outlive it: a style is made for every
    // rendered text, and the tokens carry the whole pushed strings table.
    const Tokens* tokens = nullptr;
    platform::Color ink;
    platform::Color codeInk;
    platform::Color codeBG;

    static constexpr double synthObliqueness = 0.16;
    static constexpr double serifBoldOpsz = 6;
    static constexpr std::uint32_t opszAxisTag = platform::fontTag("opsz");
    static constexpr std::uint32_t wghtAxisTag = platform::fontTag("wght");
    static constexpr double serifBoldWght = 700;

    struct Axes {
        bool wght = false;
        bool opsz = false;
    };

    platform::Font font(double size, bool bold, bool italic) const;
    platform::TextAttributes attrs(double size, bool bold, bool italic) const;
    platform::TextAttributes codeAttrs(double size) const;

    // Which of the weight and optical-size axes the font has; memoised by font name.
    static Axes weightAxes(const platform::Font& font);
    // A real bold, else the weight axis at 700, else the optical bold, else the font itself.
    static platform::Font heavierSerif(const platform::Font& font, double size);
    // The heavier strokes of optical size 6, shrunk so the x-height stays the body's; memoised.
    static std::optional<platform::Font> opticalBold(const platform::Font& font, double size);
    static double drawnXHeight(const platform::Font& font);
    static std::optional<platform::Font> varied(const platform::Font& font, double size, std::uint32_t tag, double value);
};

} // namespace notch

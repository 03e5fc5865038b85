#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttributes.h"

#include <cstdint>
#include <optional>
#include <deque>

namespace notch {

// Fonts and text attributes of the markdown renderer: body text in the
// interface or the serif family, bold and italic forms, and inline code.
struct MDStyle {
    MDStyle() = default;
    MDStyle(bool uiFamily, const Tokens* tokens, platform::Color ink, platform::Color codeInk, platform::Color codeBG)
        : uiFamily(uiFamily), tokens(tokens), ink(ink), codeInk(codeInk), codeBG(codeBG) {}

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
    // Made once for each size and trait by this style; the reference lives as long as the style.
    const platform::TextAttributes& attrs(double size, bool bold, bool italic) const;
    const platform::TextAttributes& codeAttrs(double size) const;

    // Which of the weight and optical-size axes the font has; memoised by font name.
    static Axes weightAxes(const platform::Font& font);
    // A real bold, else the weight axis at 700, else the optical bold, else the font itself.
    static platform::Font heavierSerif(const platform::Font& font, double size);
    // The heavier strokes of optical size 6, shrunk so the x-height stays the body's; memoised.
    static std::optional<platform::Font> opticalBold(const platform::Font& font, double size);
    static double drawnXHeight(const platform::Font& font);
    static std::optional<platform::Font> varied(const platform::Font& font, double size, std::uint32_t tag, double value);

private:
    // The attributes this style has made, each under everything it was made
    // from: a rendering asks for the same few on every line, and making a font
    // is a face look-up and a description. A copy carries them along; a copy
    // whose inks or family change no longer matches the old ones.
    struct Made {
        bool code = false;
        double size = 0;
        bool bold = false;
        bool italic = false;
        bool uiFamily = true;
        const Tokens* tokens = nullptr;
        platform::Color ink;
        platform::Color codeInk;
        platform::Color codeBG;
        platform::TextAttributes attrs;
    };
    const Made* madeFor(bool code, double size, bool bold, bool italic) const;
    // A deque: what it holds stays in place as it grows.
    mutable std::deque<Made> made_;
};

} // namespace notch

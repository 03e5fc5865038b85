#pragma once

#include "platform/core/KeyedHash.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace notch {

// What the companion kit laid out, kept from frame to frame: a frame draws the
// same labels again, and cutting, measuring and shaping a line costs far more
// than drawing it. Keyed by everything that decides the pixels; each table is
// bounded and emptied whole when full. A reference it hands out lasts until the
// next call for the same kind of entry.
class CompanionLineCache {
public:
    // One line cut at its tail to a width, in a font and a colour.
    struct Line {
        // None when the font draws nothing.
        std::optional<platform::TextLayout> layout;
        double width = 0;
    };
    // One character of a line shaped alone, without a colour, for an ink that
    // changes along the line.
    struct Glyph {
        std::optional<platform::TextLayout> layout;
        double width = 0;
    };
    struct Spread {
        double width = 0;
        std::vector<Glyph> glyphs;
    };

    static constexpr std::size_t capacity = 128;

    const Line& line(const std::string& text, const platform::Font& font, const platform::Color& color, double width);
    const Spread& spread(const std::string& text, const platform::Font& font);
    // Text wrapped at a width, in a font and a colour.
    const platform::TextLayout& wrapped(const std::string& text, const platform::Font& font, const platform::Color& color,
                                        double width);
    std::size_t size() const { return lines_.size() + spreads_.size() + blocks_.size(); }

private:
    std::unordered_map<std::string, Line, platform::KeyedHash> lines_;
    std::unordered_map<std::string, Spread, platform::KeyedHash> spreads_;
    std::unordered_map<std::string, platform::TextLayout, platform::KeyedHash> blocks_;
};

} // namespace notch

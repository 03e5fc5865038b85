#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text/AttributedString.h"

namespace platform {

// Internal to the text module: where one line of a paragraph breaks, in Pango
// units (1/1024 point) and bytes of the paragraph. `x` is measured from the
// paragraph's leading edge after its common indent.
struct LineBreak {
    int start = 0;
    int length = 0;
    std::int64_t x = 0;
    std::int64_t width = 0; // an unwrapped line of one long word passes what an int holds
    int height = 0;
    int ascent = 0; // from the line's top to its baseline
};

// The lines of a plain paragraph found from cached word widths, without
// shaping it whole. nullopt when the paragraph needs the full layout: other
// scripts, marks and controls of direction, soft hyphens and zero-width spaces
// in wrapped text, glyphs its fonts lack, kerning attributes, centred text or
// tabs without stops. Unwrapped, a break after an invisible character is no
// break: the words on either side are shaped as one. A word wider than the line is broken between its grapheme
// clusters, as the full layout breaks it.
std::optional<std::vector<LineBreak>> quickLineBreaks(const AttributedString& text, std::size_t start, std::size_t end,
                                                      const ParagraphStyle& style, const Font& font, double width);

// The bytes the quick breaker has given the shaper so far in this process: what
// its measuring has cost.
std::size_t quickShapedBytes();

} // namespace platform

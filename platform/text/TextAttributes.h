#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class UnderlineStyle { none, single };

// The attributes of one run of attributed text. Absent values take the
// defaults of whoever draws the text.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foreground;
    std::optional<Color> background;
    std::optional<ParagraphStyle> paragraphStyle;
    // Extra space after each character, in points.
    std::optional<double> kern;
    // Slant of synthesised italics (x skew per unit of height).
    std::optional<double> obliqueness;
    std::optional<double> strokeWidth;
    std::optional<Color> strokeColor;
    // A line under the glyphs, in `underlineColor` or else the run's foreground.
    std::optional<UnderlineStyle> underline;
    std::optional<Color> underlineColor;
    // The URL the run links to.
    std::optional<std::string> link;
    std::shared_ptr<const TextAttachment> attachment;
    // Custom Boolean keys set on the run (a key is either present or not).
    std::vector<std::string> markers;

    bool has(std::string_view marker) const { return std::find(markers.begin(), markers.end(), marker) != markers.end(); }
    void mark(std::string marker) {
        if (!has(marker)) markers.push_back(std::move(marker));
    }

    bool operator==(const TextAttributes&) const = default;
};

} // namespace platform

#pragma once

#include <vector>

namespace platform {

// The truncating modes keep each paragraph on one line, as clipping does, and
// end it in an ellipsis where it is cut when it is drawn by a label.
enum class LineBreakMode { wordWrapping, charWrapping, clipping, truncatingHead, truncatingTail, truncatingMiddle };

// Whether a paragraph in this mode is broken into lines at the container's width.
constexpr bool wrapsLines(LineBreakMode mode) {
    return mode == LineBreakMode::wordWrapping || mode == LineBreakMode::charWrapping;
}
// Whether a paragraph in this mode ends in an ellipsis where it is cut.
constexpr bool truncatesLines(LineBreakMode mode) { return !wrapsLines(mode) && mode != LineBreakMode::clipping; }
enum class TextAlignment { natural, left, center, right };

// How the lines of one paragraph are broken, spaced and indented. Lengths in points.
struct ParagraphStyle {
    LineBreakMode lineBreakMode = LineBreakMode::wordWrapping;
    TextAlignment alignment = TextAlignment::natural;
    // Added below every line of the paragraph.
    double lineSpacing = 0;
    double paragraphSpacingBefore = 0;
    double paragraphSpacing = 0;
    // 0 means no limit.
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double defaultTabInterval = 0;
    // Left-aligned tab stops, in points from the leading edge.
    std::vector<double> tabStops;

    bool operator==(const ParagraphStyle&) const = default;
};

} // namespace platform

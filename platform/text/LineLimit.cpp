/*
 * Fits text to a number of lines or to one width by trial: a candidate cut is laid out or
 * measured, and the truncation helpers get the result as a yes or no.
 */
#include "platform/text/LineLimit.h"

#include "platform/text/Truncation.h"

namespace platform {

TextLayout limitedLayout(const AttributedString& text, double width, std::size_t lines, bool truncatesLast) {
    TextLayout layout(text, width);
    if (lines == 0 || layout.lineFragments().size() <= lines) return layout;
    if (truncatesLast) {
        // Only the text of the lines kept can stay; the rest is what the ellipsis stands for.
        const std::size_t within = text.byteOffset(layout.lineFragments()[lines - 1].range.end());
        layout = TextLayout(truncatedTail(text, within,
                                          [width, lines](const AttributedString& cut) {
                                              return TextLayout(cut, width).lineFragments().size() <= lines;
                                          }),
                            width);
    }
    // Does the cutting when no ellipsis is wanted, and holds the limit should the shortened text
    // still run over.
    layout.keepFirstLines(lines);
    return layout;
}

AttributedString cutToWidth(const AttributedString& text, LineBreakMode mode, double width) {
    if (!truncatesLines(mode)) return text;
    // The slack of 0.01 absorbs rounding: at width 100, text measuring 100.005 still counts as
    // fitting.
    return truncated(text, mode, [width](const AttributedString& t) { return TextLayout::measure(t, 0).width <= width + 0.01; });
}

} // namespace platform

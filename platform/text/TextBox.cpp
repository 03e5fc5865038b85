/*
 * Lays the text out at the rectangle's width and counts the lines that fit its height. When some
 * do not fit, a shortened copy is laid out instead, and the result is drawn under a clip.
 */
#include "platform/text/TextBox.h"

#include "platform/text/TextLayout.h"
#include "platform/text/Truncation.h"

#include <algorithm>

namespace platform {

void drawTextInRect(GraphicsContext& context, const AttributedString& text, const Rect& rect) {
    if (text.string().empty() || !(rect.width > 0) || !(rect.height > 0)) return;
    TextLayout layout(text, rect.width);
    const auto& lines = layout.lineFragments();
    // The 0.01 absorbs rounding: a line ending at 40.005 still fits a height of 40.
    std::size_t visible = 0;
    while (visible < lines.size() && lines[visible].rect.maxY() <= rect.height + 0.01) ++visible;
    visible = std::max<std::size_t>(visible, 1);
    if (lines.size() > visible) {
        auto cut = truncated(text, LineBreakMode::truncatingTail, [&](const AttributedString& t) {
            return TextLayout(t, rect.width).lineFragments().size() <= visible;
        });
        layout = TextLayout(cut, rect.width);
    }
    context.save();
    context.clipToRect(rect);
    layout.draw(context, {rect.x, rect.y});
    context.restore();
}

} // namespace platform

/*
 * Paints text backgrounds in one pass over the runs: drawBackground gathers neighbouring runs of a
 * colour, asks the layout for their rectangles and hands these to the virtual fillBackgroundRects.
 * The text and layout pointers are set for the pass, so that an override can read them.
 */
#include "platform/text/LayoutManager.h"

namespace platform {

void LayoutManager::drawBackground(GraphicsContext& context, const TextLayout& layout, const AttributedString& text,
                                   Point origin) {
    text_ = &text;
    layout_ = &layout;
    const auto& runs = text.runs();
    for (std::size_t i = 0; i < runs.size();) {
        if (!runs[i].attributes.background || runs[i].range.length == 0) {
            ++i;
            continue;
        }
        // Neighbouring runs of one colour paint as one, however other attributes split them.
        const Color color = *runs[i].attributes.background;
        TextRange range = runs[i].range;
        // Also moves `i` past the merged runs: lengths 3 and 4 in one colour give a single range
        // of 7.
        for (++i; i < runs.size() && runs[i].attributes.background == color; ++i) range.length += runs[i].range.length;
        std::vector<Rect> rects = layout.rangeRects(range);
        for (Rect& r : rects) r = r.offsetBy(origin.x, origin.y);
        fillBackgroundRects(context, rects, range, color);
    }
    text_ = nullptr;
    layout_ = nullptr;
}

void LayoutManager::fillBackgroundRects(GraphicsContext& context, const std::vector<Rect>& rects, TextRange, const Color& color) {
    for (const Rect& r : rects) context.fillRect(r, color);
}

} // namespace platform

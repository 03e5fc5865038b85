/*
 * Draws code backgrounds as rounded shapes and hands other backgrounds to the base layout manager.
 * A background pass first records the text's origin, and fillBackgroundRects then chooses by the
 * attributes at the start of its range: one card for a code block, chips for inline code, the base
 * fill otherwise. The card's size comes from the text layout rather than the rectangles passed in,
 * so it relies on the origin recorded for that pass.
 */
#include "notch-surface/view/CodeChipLayoutManager.h"

#include "notch-surface/wire/MarkdownKeys.h"
#include "platform/gfx/Path.h"

namespace notch {

namespace {

void fillRounded(platform::GraphicsContext& context, const platform::Rect& rect, double radius, const platform::Color& color) {
    platform::Path path;
    path.addRoundedRect(rect, radius);
    context.fill(path, color);
}

} // namespace

void CodeChipLayoutManager::drawBackground(platform::GraphicsContext& context, const platform::TextLayout& layout,
                                           const platform::AttributedString& text, platform::Point origin) {
    // Must be set before the base pass, since blockBox shifts layout bounds by it.
    containerOrigin = origin;
    platform::LayoutManager::drawBackground(context, layout, text, origin);
}

// Needs at least one rectangle and a location inside the stored text; fillBackgroundRects checks
// both before calling.
platform::Rect CodeChipLayoutManager::blockBox(const std::vector<platform::Rect>& rects, std::size_t location) const {
    platform::Rect fallback = rects.front();
    for (const auto& r : rects) fallback = fallback.united(r);
    // The whole block: the marked runs that touch the one at `location`, so a
    // block split into several runs gets one card, whichever run is drawn.
    const auto& runs = textStorage()->runs();
    // A run's end is exclusive: with runs ending at 5 and 12, location 5 belongs to the second.
    std::size_t i = 0;
    while (i < runs.size() && runs[i].range.end() <= location) ++i;
    std::size_t first = i;
    while (first > 0 && runs[first - 1].attributes.has(mdCodeBlockKey)) --first;
    std::size_t last = i;
    while (last + 1 < runs.size() && runs[last + 1].attributes.has(mdCodeBlockKey)) ++last;
    const platform::TextRange block{runs[first].range.location, runs[last].range.end() - runs[first].range.location};
    auto bounds = textLayout() ? textLayout()->boundingRect(block) : std::nullopt;
    // Written as a negation so that a NaN height also takes the fallback.
    if (!bounds || !(bounds->height > 0.5)) return fallback;
    return bounds->offsetBy(containerOrigin.x, containerOrigin.y);
}

void CodeChipLayoutManager::fillBackgroundRects(platform::GraphicsContext& context, const std::vector<platform::Rect>& rects,
                                                platform::TextRange range, const platform::Color& color) {
    const platform::AttributedString* text = textStorage();
    if (rects.empty() || !text || range.location >= text->length()) {
        platform::LayoutManager::fillBackgroundRects(context, rects, range, color);
        return;
    }
    const platform::TextAttributes first = text->attributesAt(range.location);
    if (!first.has(mdCodeKey)) {
        platform::LayoutManager::fillBackgroundRects(context, rects, range, color);
        return;
    }
    if (first.has(mdCodeBlockKey)) {
        // Negative insets grow the box: 100 by 40 becomes a card of 104 by 46.
        fillRounded(context, blockBox(rects, range.location).insetBy(-blockPadX, -blockPadY), blockRadius, color);
        return;
    }
    // A span that wraps gets one chip per line.
    for (const auto& r : rects) {
        // Wider but shorter than the line's rectangle: 50 by 18 becomes 57 by 15.
        platform::Rect chip = r.insetBy(-spanPadX, spanInsetY);
        if (chip.width > 1 && chip.height > 1) fillRounded(context, chip, spanRadius, color);
    }
}

} // namespace notch

#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextLayout.h"

#include <vector>

namespace platform {

// Paints the backgrounds of a text view's text: a subclass may paint a run of
// background colour its own way. The text itself is drawn without them.
class LayoutManager {
public:
    virtual ~LayoutManager() = default;

    // Paints every run of one background colour of `text`, laid out in
    // `layout` with its top-left corner at `origin`, through `fillBackgroundRects`.
    virtual void drawBackground(GraphicsContext& context, const TextLayout& layout, const AttributedString& text, Point origin);
    // Fills one run's rectangles (in the drawing's coordinates) in its colour.
    virtual void fillBackgroundRects(GraphicsContext& context, const std::vector<Rect>& rects, TextRange range,
                                     const Color& color);

protected:
    // The text and layout of the pass in progress; null outside one.
    const AttributedString* textStorage() const { return text_; }
    const TextLayout* textLayout() const { return layout_; }

private:
    const AttributedString* text_ = nullptr;
    const TextLayout* layout_ = nullptr;
};

} // namespace platform

#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/AttributedString.h"

namespace platform {

// Draws attributed text into a rectangle, its first line at the top-left
// corner and lines broken at the rectangle's width. Only the lines that fit the
// rectangle's height show; when more text follows, the last of them ends in an
// ellipsis. When not even one line fits, the first shows, clipped.
void drawTextInRect(GraphicsContext& context, const AttributedString& text, const Rect& rect);

} // namespace platform

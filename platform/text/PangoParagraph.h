#pragma once

// Internal to the text module: one paragraph of attributed text as a Pango
// layout, and the lines Pango breaks it into.
#include "platform/text/AttributedString.h"
#include "platform/text/LineBreak.h"
#include "platform/text/ZeroWidth.h"

#include <pango/pango.h>

#include <vector>

namespace platform {

// A new layout of text[start, end) with its attributes; a width that is not
// positive leaves the lines unbroken. Free it with g_object_unref. The layout
// holds the paragraph with its long invisible runs cut short (see ZeroWidth.h),
// which shapes as it does; `cut` tells where its bytes are in the paragraph.
PangoLayout* paragraphLayout(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
                             const Font& font, double width, ZeroWidthRuns& cut);
PangoLayout* paragraphLayout(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
                             const Font& font, double width);
// The lines of a layout, in bytes of the layout's text, or of the paragraph it was cut from.
std::vector<LineBreak> breakLines(PangoLayout* layout);
std::vector<LineBreak> breakLines(PangoLayout* layout, const ZeroWidthRuns& cut);
// A colour channel as a Pango colour attribute holds it, and a foreground
// alpha, which is never 0 (Pango reads 0 as unset).
guint16 pangoChannel(double v);
guint16 pangoForegroundAlpha(double alpha);

} // namespace platform

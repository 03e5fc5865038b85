#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/DataFont.h"

#include <string_view>
#include <vector>

namespace platform {

// One line of text in one font and colour, shaped once: its ink and its drawing.
class TextLine {
public:
    TextLine(const DataFont& font, std::string_view text, const Color& color);

    // The box of the glyphs' ink relative to the start of the baseline, with y
    // up (a descender gives a negative minY); empty for a line without ink.
    Rect imageBounds() const { return imageBounds_; }
    double advance() const { return advance_; }
    // Draws upright in a y-down context, the baseline starting at `origin`.
    void draw(GraphicsContext& context, Point origin) const;

private:
    struct Glyph {
        unsigned long index;
        double x;
        double y;
    };
    DataFont font_;
    Color color_;
    std::vector<Glyph> glyphs_;
    double advance_ = 0;
    Rect imageBounds_;
};

} // namespace platform

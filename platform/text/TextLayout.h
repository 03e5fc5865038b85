#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ZeroWidth.h"

#include <memory>
#include <optional>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace platform {

// One laid-out line: `rect` spans the container's width and the line's full
// height (line spacing included); `usedRect` is the part the glyphs use.
// `baseline` is the y of the baseline, all in the layout's coordinates (y down).
struct LineFragment {
    Rect rect;
    Rect usedRect;
    TextRange range;
    double baseline = 0;
};

// Attributed text laid out in a container of a given width, paragraph by
// paragraph (each takes the paragraph style of its first character). Pango,
// HarfBuzz and fontconfig do the shaping and the breaking of lines.
class TextLayout {
public:
    // A width that is not a finite positive number lays every paragraph out on
    // lines of unbounded length.
    TextLayout(const AttributedString& text, double width);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    const std::vector<LineFragment>& lineFragments() const { return lines_; }
    // The text laid out.
    const AttributedString& text() const { return text_; }
    // The union of the lines' used rectangles.
    Rect usedRect() const;
    // From the origin to the bottom of the last line and the widest used edge.
    Rect boundingRect() const;
    double height() const { return height_; }

    // What `boundingRect()` of a layout of the text would be, without keeping
    // the layout or its line breaks: for callers that only measure, and keep
    // what they measured themselves.
    static Rect measure(const AttributedString& text, double width);

    // The caret before the UTF-16 offset `location` (clamped to the text): its x,
    // and the top and height of its line; the width is 0. At a wrapped line's
    // break the caret stands at the start of the next line.
    Rect caretRect(std::size_t location) const;
    // The UTF-16 offset of the caret position nearest to a point, always
    // between two grapheme clusters; points above or below the text take the
    // first or last line.
    std::size_t characterIndexAt(Point point) const;
    // One rectangle for each line the range crosses, from its first glyph to
    // its last (to the line's used edge where the range runs past the line),
    // the line's full height.
    std::vector<Rect> rangeRects(TextRange range) const;
    // The union of `rangeRects`; none when no line holds the range.
    std::optional<Rect> boundingRect(TextRange range) const;

    // Draws the text with its top-left corner at `origin`.
    void draw(GraphicsContext& context, Point origin) const;
    // The same, with the text that has no colour of its own in `ink` (black above).
    void draw(GraphicsContext& context, Point origin, const Color& ink) const;

    // Drops every line after the first `count`: they are neither drawn nor
    // measured, and the layout ends at the bottom of the last line kept.
    void keepFirstLines(std::size_t count);

    // Keeps each line as shaped for its first draw, for the draws after it: for
    // a layout drawn frame after frame. Such a layout is drawn from one thread
    // at a time.
    void keepShapes() { keepShapes_ = true; }

    // The height of a line set only in `font`.
    static double defaultLineHeight(const Font& font);

private:
    struct Paragraph;
    // A line's own layout, and where its bytes are in the line (`cut`).
    PangoLayout* lineLayout(const Paragraph& para, const LineFragment& line, std::size_t& lineStart, ZeroWidthRuns& cut) const;
    struct ShapeRelease {
        void operator()(PangoLayout* layout) const;
    };
    using Shape = std::unique_ptr<PangoLayout, ShapeRelease>;
    struct KeptShape {
        Shape layout;
        ZeroWidthRuns cut;
    };
    // The line's layout for drawing: kept in `shapes_` when the layout keeps
    // its shapes, else new, for the caller to release; `cut` tells where its
    // bytes are in the line (`fresh` holds it for a new one).
    PangoLayout* drawnLine(const Paragraph& para, std::size_t index, std::size_t& lineStart, ZeroWidthRuns& fresh,
                           const ZeroWidthRuns*& cut) const;
    const Paragraph& paragraphOfLine(std::size_t lineIndex) const;
    Rect caretInLine(std::size_t lineIndex, std::size_t location) const;
    std::vector<std::unique_ptr<Paragraph>> paragraphs_;
    std::vector<LineFragment> lines_;
    double width_ = 0;
    double height_ = 0;
    AttributedString text_;
    bool keepShapes_ = false;
    mutable std::vector<KeptShape> shapes_;
};

} // namespace platform

#include "platform/text/TextLayout.h"

#include "platform/core/Text.h"
#include "platform/text/PangoShared.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double pangoUnit = PANGO_SCALE;
const char* const attachmentCharacter = "\xEF\xBF\xBC";

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void addColor(PangoAttrList* list, const Color& c, bool background, guint start, guint end)
{
    PangoAttribute* a = background ? pango_attr_background_new(channel(c.red), channel(c.green), channel(c.blue))
                                   : pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue));
    PangoAttribute* alpha = background ? pango_attr_background_alpha_new(channel(c.alpha))
                                       : pango_attr_foreground_alpha_new(std::max<guint16>(channel(c.alpha), 1));
    for (PangoAttribute* attr : {a, alpha}) {
        attr->start_index = start;
        attr->end_index = end;
        pango_attr_list_insert(list, attr);
    }
}

void addAttributes(PangoAttrList* list, const TextAttributes& t, guint start, guint end)
{
    auto insert = [&](PangoAttribute* attr) {
        attr->start_index = start;
        attr->end_index = end;
        pango_attr_list_insert(list, attr);
    };
    if (t.font) {
        PangoFontDescription* desc = newPangoDescription(*t.font);
        insert(pango_attr_font_desc_new(desc));
        pango_font_description_free(desc);
    }
    if (t.foreground) addColor(list, *t.foreground, false, start, end);
    if (t.background) addColor(list, *t.background, true, start, end);
    if (t.kern && std::isfinite(*t.kern) && *t.kern != 0)
        insert(pango_attr_letter_spacing_new(static_cast<int>(std::lround(*t.kern * pangoUnit))));
    if (t.attachment) {
        const Rect& b = t.attachment->bounds;
        PangoRectangle logical{static_cast<int>(std::lround(b.x * pangoUnit)),
            static_cast<int>(std::lround(-(b.y + b.height) * pangoUnit)),
            static_cast<int>(std::lround(b.width * pangoUnit)), static_cast<int>(std::lround(b.height * pangoUnit))};
        insert(pango_attr_shape_new(&logical, &logical));
    }
}

} // namespace

struct TextLayout::Paragraph {
    PangoLayout* layout = nullptr;
    std::size_t byteStart = 0;
    double x = 0;
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
    ~Paragraph()
    {
        if (layout) g_object_unref(layout);
    }
};

namespace {

// One paragraph of the text: its bytes (without the newline that ends it) and its style.
struct ParagraphSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    ParagraphStyle style;
    Font font;
};

// Paragraphs that Pango can break alike share one Pango layout; the spacing
// that differs between them is applied line by line afterwards.
bool breaksAlike(const ParagraphStyle& a, const ParagraphStyle& b)
{
    return a.lineBreakMode == b.lineBreakMode && a.alignment == b.alignment
        && a.firstLineHeadIndent == b.firstLineHeadIndent && a.headIndent == b.headIndent
        && a.defaultTabInterval == b.defaultTabInterval && a.tabStops == b.tabStops;
}

// Counts UTF-16 units up to increasing byte offsets in one pass.
class Utf16Cursor {
public:
    explicit Utf16Cursor(std::string_view text)
        : text_(text)
    {
    }
    std::size_t at(std::size_t byte)
    {
        if (byte > byte_) {
            units_ += utf16Length(text_.substr(byte_, byte - byte_));
            byte_ = byte;
        }
        return units_;
    }

private:
    std::string_view text_;
    std::size_t byte_ = 0;
    std::size_t units_ = 0;
};

} // namespace

TextLayout::TextLayout(const AttributedString& text, double width)
    : width_(std::isfinite(width) && width > 0 ? width : 0)
    , text_(text)
{
    const std::string& s = text_.string();
    const auto& runs = text_.runs();

    std::vector<ParagraphSpan> spans;
    std::size_t runCursor = 0;
    for (std::size_t start = 0;;) {
        std::size_t newline = s.find('\n', start);
        std::size_t end = newline == std::string::npos ? s.size() : newline;
        while (runCursor + 1 < runs.size() && runs[runCursor].byteEnd <= start) ++runCursor;
        TextAttributes head = runs.empty() ? TextAttributes{} : runs[std::min(runCursor, runs.size() - 1)].attributes;
        spans.push_back({start, end, head.paragraphStyle.value_or(ParagraphStyle{}), head.font.value_or(Font::system(12))});
        if (newline == std::string::npos) break;
        start = newline + 1;
    }

    Utf16Cursor utf16(s);
    double y = 0;
    runCursor = 0;
    for (std::size_t g = 0; g < spans.size();) {
        std::size_t last = g;
        while (last + 1 < spans.size() && breaksAlike(spans[last + 1].style, spans[g].style)) ++last;
        const ParagraphStyle& style = spans[g].style;
        std::size_t groupStart = spans[g].start, groupEnd = spans[last].end;

        auto para = std::make_unique<Paragraph>();
        para->byteStart = groupStart;
        para->layout = pango_layout_new(sharedPangoContext());
        PangoLayout* layout = para->layout;
        pango_layout_set_text(layout, s.data() + groupStart, static_cast<int>(groupEnd - groupStart));
        PangoFontDescription* desc = newPangoDescription(spans[g].font);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);

        PangoAttrList* list = pango_attr_list_new();
        while (runCursor + 1 < runs.size() && runs[runCursor].byteEnd <= groupStart) ++runCursor;
        for (std::size_t r = runCursor; r < runs.size() && runs[r].byteStart < groupEnd; ++r) {
            std::size_t a = std::max(runs[r].byteStart, groupStart), b = std::min(runs[r].byteEnd, groupEnd);
            if (b > a) addAttributes(list, runs[r].attributes, guint(a - groupStart), guint(b - groupStart));
        }
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);

        double offset = std::max(0.0, std::min(style.firstLineHeadIndent, style.headIndent));
        para->x = offset;
        bool wraps = width_ > 0 && style.lineBreakMode != LineBreakMode::clipping;
        if (wraps) {
            pango_layout_set_width(layout, static_cast<int>(std::max(1.0, width_ - offset) * pangoUnit));
            pango_layout_set_wrap(
                layout, style.lineBreakMode == LineBreakMode::charWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            pango_layout_set_indent(
                layout, static_cast<int>(std::lround((style.firstLineHeadIndent - style.headIndent) * pangoUnit)));
        } else if (width_ > 0 && style.alignment == TextAlignment::center) {
            pango_layout_set_width(layout, static_cast<int>(std::max(1.0, width_ - offset) * pangoUnit));
        }
        if (style.alignment == TextAlignment::center) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        if (style.alignment == TextAlignment::right) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        std::vector<double> stops = style.tabStops;
        if (stops.empty() && style.defaultTabInterval > 0) stops.push_back(style.defaultTabInterval);
        if (!stops.empty()) {
            PangoTabArray* tabs = pango_tab_array_new(static_cast<int>(stops.size()), FALSE);
            for (std::size_t i = 0; i < stops.size(); ++i)
                pango_tab_array_set_tab(tabs, static_cast<int>(i), PANGO_TAB_LEFT,
                    static_cast<int>(std::lround(std::max(0.0, stops[i] - offset) * pangoUnit)));
            pango_layout_set_tabs(layout, tabs);
            pango_tab_array_free(tabs);
        }

        para->firstLine = lines_.size();
        std::size_t current = g; // the paragraph of the line at hand
        bool firstLineOfParagraph = true;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            std::size_t lineStart = groupStart + static_cast<std::size_t>(line->start_index);
            std::size_t lineEnd = lineStart + static_cast<std::size_t>(line->length);
            while (current < last && lineStart > spans[current].end) {
                y += std::max(0.0, spans[current].style.paragraphSpacing);
                ++current;
                firstLineOfParagraph = true;
            }
            const ParagraphStyle& own = spans[current].style;
            if (firstLineOfParagraph && current > 0) y += std::max(0.0, own.paragraphSpacingBefore);
            firstLineOfParagraph = false;

            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            PangoRectangle lineLogical;
            pango_layout_line_get_extents(line, nullptr, &lineLogical);
            double natural = logical.height / pangoUnit;
            double height = std::max(natural, own.minimumLineHeight);
            if (own.maximumLineHeight > 0) height = std::min(height, own.maximumLineHeight);

            double usedX = offset + logical.x / pangoUnit;
            double usedW = logical.width / pangoUnit;
            if (width_ > 0) usedW = std::min(usedW, std::max(0.0, width_ - usedX));
            // The newline that ends a paragraph belongs to its last line.
            bool endsParagraph = lineEnd >= spans[current].end && current + 1 < spans.size();
            std::size_t from16 = utf16.at(lineStart);
            std::size_t to16 = utf16.at(endsParagraph ? spans[current].end + 1 : lineEnd);
            LineFragment f;
            f.rect = {0, y, width_ > 0 ? width_ : usedX + usedW, height + own.lineSpacing};
            f.usedRect = {usedX, y, usedW, height + own.lineSpacing};
            f.range = {from16, to16 - from16};
            f.baseline = y + (height - natural) - lineLogical.y / pangoUnit;
            lines_.push_back(f);
            y += height + own.lineSpacing;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        for (; current <= last; ++current) y += std::max(0.0, spans[current].style.paragraphSpacing);
        para->lineCount = lines_.size() - para->firstLine;
        paragraphs_.push_back(std::move(para));
        g = last + 1;
    }
    height_ = y;
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Rect TextLayout::usedRect() const
{
    Rect r;
    bool any = false;
    for (const auto& line : lines_) {
        if (!any) {
            r = line.usedRect;
            any = true;
            continue;
        }
        double x0 = std::min(r.minX(), line.usedRect.minX());
        double y0 = std::min(r.minY(), line.usedRect.minY());
        double x1 = std::max(r.maxX(), line.usedRect.maxX());
        double y1 = std::max(r.maxY(), line.usedRect.maxY());
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    return r;
}

Rect TextLayout::boundingRect() const
{
    double right = 0;
    for (const auto& line : lines_) right = std::max(right, line.usedRect.maxX());
    return {0, 0, right, height_};
}

double TextLayout::defaultLineHeight(const Font& font) { return font.defaultLineHeight(); }

void TextLayout::draw(GraphicsContext& context, Point origin) const
{
    cairo_t* cr = context.cairo();
    const std::string& s = text_.string();
    for (const auto& para : paragraphs_) {
        PangoLayoutIter* iter = pango_layout_get_iter(para->layout);
        std::size_t index = para->firstLine;
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const LineFragment& f = lines_[index++];
            double x = origin.x + para->x + logical.x / pangoUnit;
            double baseline = origin.y + f.baseline;
            cairo_save(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_move_to(cr, x, baseline);
            pango_cairo_show_layout_line(cr, line);
            cairo_restore(cr);

            // Inline images are drawn by their own code, where Pango left room for them.
            std::size_t lineStart = para->byteStart + static_cast<std::size_t>(line->start_index);
            std::size_t lineEnd = lineStart + static_cast<std::size_t>(line->length);
            for (const auto& run : text_.runs()) {
                if (!run.attributes.attachment || run.byteEnd <= lineStart || run.byteStart >= lineEnd) continue;
                for (std::size_t b = std::max(run.byteStart, lineStart); b < std::min(run.byteEnd, lineEnd);) {
                    if (s.compare(b, 3, attachmentCharacter) != 0) {
                        ++b;
                        continue;
                    }
                    PangoRectangle pos;
                    pango_layout_index_to_pos(para->layout, static_cast<int>(b - para->byteStart), &pos);
                    const Rect& bounds = run.attributes.attachment->bounds;
                    Rect frame{origin.x + para->x + pos.x / pangoUnit + bounds.x,
                        baseline - (bounds.y + bounds.height), bounds.width, bounds.height};
                    if (run.attributes.attachment->draw) {
                        context.save();
                        run.attributes.attachment->draw(context, frame);
                        context.restore();
                    }
                    b += 3;
                }
            }
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
}

} // namespace platform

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

TextLayout::TextLayout(const AttributedString& text, double width)
    : width_(std::isfinite(width) && width > 0 ? width : 0)
    , text_(text)
{
    const std::string& s = text_.string();
    const auto& runs = text_.runs();
    std::size_t runCursor = 0;
    std::size_t utf16Cursor = 0;
    double y = 0;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        std::size_t newline = s.find('\n', start);
        std::size_t end = newline == std::string::npos ? s.size() : newline;

        while (runCursor + 1 < runs.size() && runs[runCursor].byteEnd <= start) ++runCursor;
        TextAttributes head = runs.empty() ? TextAttributes{} : runs[std::min(runCursor, runs.size() - 1)].attributes;
        ParagraphStyle style = head.paragraphStyle.value_or(ParagraphStyle{});
        Font baseFont = head.font.value_or(Font::system(12));

        auto para = std::make_unique<Paragraph>();
        para->byteStart = start;
        para->layout = pango_layout_new(sharedPangoContext());
        PangoLayout* layout = para->layout;
        pango_layout_set_text(layout, s.data() + start, static_cast<int>(end - start));
        PangoFontDescription* desc = newPangoDescription(baseFont);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);

        PangoAttrList* list = pango_attr_list_new();
        for (std::size_t r = runCursor; r < runs.size() && runs[r].byteStart < end; ++r) {
            std::size_t a = std::max(runs[r].byteStart, start), b = std::min(runs[r].byteEnd, end);
            if (b > a) addAttributes(list, runs[r].attributes, guint(a - start), guint(b - start));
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

        if (!first) y += std::max(0.0, style.paragraphSpacingBefore);
        para->firstLine = lines_.size();
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        std::size_t lineByte = 0;
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            PangoRectangle lineLogical;
            pango_layout_line_get_extents(line, nullptr, &lineLogical);
            double natural = logical.height / pangoUnit;
            double height = std::max(natural, style.minimumLineHeight);
            if (style.maximumLineHeight > 0) height = std::min(height, style.maximumLineHeight);
            double baselineInLine = -lineLogical.y / pangoUnit + (height - natural);

            std::size_t lineStart = static_cast<std::size_t>(line->start_index);
            std::size_t lineEnd = lineStart + static_cast<std::size_t>(line->length);
            if (lineStart > lineByte) utf16Cursor += utf16Length(std::string_view(s).substr(start + lineByte, lineStart - lineByte));
            std::size_t units = utf16Length(std::string_view(s).substr(start + lineStart, lineEnd - lineStart));

            double usedX = offset + logical.x / pangoUnit;
            double usedW = logical.width / pangoUnit;
            if (width_ > 0) usedW = std::min(usedW, std::max(0.0, width_ - usedX));
            LineFragment f;
            f.rect = {0, y, width_ > 0 ? width_ : usedX + usedW, height + style.lineSpacing};
            f.usedRect = {usedX, y, usedW, height + style.lineSpacing};
            f.range = {utf16Cursor, units};
            f.baseline = y + baselineInLine;
            lines_.push_back(f);
            utf16Cursor += units;
            lineByte = lineEnd;
            y += height + style.lineSpacing;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        if (end > start + lineByte) utf16Cursor += utf16Length(std::string_view(s).substr(start + lineByte, end - start - lineByte));
        para->lineCount = lines_.size() - para->firstLine;
        y += std::max(0.0, style.paragraphSpacing);
        paragraphs_.push_back(std::move(para));
        first = false;

        if (newline == std::string::npos) break;
        // The newline belongs to the paragraph it ends.
        if (!lines_.empty()) lines_.back().range.length += 1;
        utf16Cursor += 1;
        start = newline + 1;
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

Rect TextLayout::caretRect(std::size_t location) const
{
    if (lines_.empty() || paragraphs_.empty()) return {0, 0, 0, 0};
    const std::string& s = text_.string();
    location = std::min(location, text_.length());
    std::size_t byte = utf8OffsetFromUtf16(s, location);
    const Paragraph* para = paragraphs_.front().get();
    for (const auto& p : paragraphs_) {
        if (p->byteStart <= byte) para = p.get();
    }
    const LineFragment* line = &lines_[para->firstLine];
    for (std::size_t i = para->firstLine; i < para->firstLine + para->lineCount; ++i) {
        if (lines_[i].range.location <= location) line = &lines_[i];
    }
    PangoRectangle pos;
    pango_layout_index_to_pos(para->layout, static_cast<int>(byte - para->byteStart), &pos);
    return {para->x + pos.x / pangoUnit, line->rect.y, 0, line->rect.height};
}

std::size_t TextLayout::characterIndexAt(Point point) const
{
    if (lines_.empty() || paragraphs_.empty()) return 0;
    std::size_t lineIndex = lines_.size() - 1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (point.y < lines_[i].rect.maxY()) {
            lineIndex = i;
            break;
        }
    }
    const Paragraph* para = paragraphs_.front().get();
    for (const auto& p : paragraphs_) {
        if (p->firstLine <= lineIndex) para = p.get();
    }
    PangoLayoutLine* line = pango_layout_get_line_readonly(para->layout, static_cast<int>(lineIndex - para->firstLine));
    if (!line) return 0;
    PangoRectangle start;
    pango_layout_index_to_pos(para->layout, line->start_index, &start);
    int index = 0, trailing = 0;
    double x = std::isfinite(point.x) ? point.x - para->x : 0;
    pango_layout_xy_to_index(para->layout, static_cast<int>(std::lround(x * pangoUnit)), start.y + start.height / 2,
        &index, &trailing);
    const std::string& s = text_.string();
    std::size_t byte = para->byteStart + static_cast<std::size_t>(std::max(index, 0));
    if (trailing > 0) {
        for (std::size_t end : graphemeEnds(s)) {
            if (end > byte) {
                byte = end;
                break;
            }
        }
    }
    return utf16OffsetFromUtf8(s, std::min(byte, s.size()));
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

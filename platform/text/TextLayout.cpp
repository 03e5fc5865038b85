#include "platform/text/TextLayout.h"

#include "platform/core/Text.h"
#include "platform/text/LineBreak.h"
#include "platform/text/PangoShared.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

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
    std::size_t start = 0; // bytes of the paragraph, without the newline that ends it
    std::size_t end = 0;
    ParagraphStyle style;
    Font font;
    double x = 0;
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
};

namespace {


// Pango shapes a run of text with the same attributes as one item, and shapes
// the rest of an item again at every line break inside it, so a long paragraph
// in one style costs time quadratic in its length. An attribute that changes
// nothing, set on every other stretch of about 128 bytes (cut after a space),
// keeps every item short.
void splitLongItems(PangoAttrList* list, const char* text, std::size_t length)
{
    constexpr std::size_t stretch = 128;
    if (length <= stretch) return;
    bool marked = false;
    std::size_t from = 0;
    while (from < length) {
        std::size_t to = std::min(length, from + stretch);
        while (to < length && text[to - 1] != ' ') ++to;
        if (marked) {
            PangoAttribute* same = pango_attr_fallback_new(TRUE);
            same->start_index = guint(from);
            same->end_index = guint(to);
            pango_attr_list_insert(list, same);
        }
        marked = !marked;
        from = to;
    }
}

// A new Pango layout of one paragraph, its attributes and its breaking set.
PangoLayout* paragraphLayout(const AttributedString& text, std::size_t start, std::size_t end,
    const ParagraphStyle& style, const Font& font, double width)
{
    const std::string& s = text.string();
    const auto& runs = text.runs();
    PangoLayout* layout = pango_layout_new(sharedPangoContext());
    pango_layout_set_text(layout, s.data() + start, static_cast<int>(end - start));
    PangoFontDescription* desc = newPangoDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* list = pango_attr_list_new();
    auto first = std::upper_bound(runs.begin(), runs.end(), start,
        [](std::size_t byte, const AttributedString::Run& run) { return byte < run.byteEnd; });
    for (auto r = first; r != runs.end() && r->byteStart < end; ++r) {
        std::size_t a = std::max(r->byteStart, start), b = std::min(r->byteEnd, end);
        if (b > a) addAttributes(list, r->attributes, guint(a - start), guint(b - start));
    }
    splitLongItems(list, s.data() + start, end - start);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    double offset = std::max(0.0, std::min(style.firstLineHeadIndent, style.headIndent));
    bool wraps = width > 0 && style.lineBreakMode != LineBreakMode::clipping;
    if (wraps) {
        pango_layout_set_width(layout, static_cast<int>(std::max(1.0, width - offset) * pangoUnit));
        pango_layout_set_wrap(
            layout, style.lineBreakMode == LineBreakMode::charWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_indent(
            layout, static_cast<int>(std::lround((style.firstLineHeadIndent - style.headIndent) * pangoUnit)));
    } else if (width > 0 && style.alignment == TextAlignment::center) {
        pango_layout_set_width(layout, static_cast<int>(std::max(1.0, width - offset) * pangoUnit));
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
    return layout;
}

std::vector<LineBreak> breakLines(PangoLayout* layout)
{
    std::vector<LineBreak> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical, lineLogical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        pango_layout_line_get_extents(line, nullptr, &lineLogical);
        lines.push_back({line->start_index, line->length, logical.x, logical.width, logical.height, -lineLogical.y});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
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


template <typename T>
void appendBytes(std::string& key, const T& value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

void appendFont(std::string& key, const Font& font)
{
    appendBytes(key, &font.face());
    appendBytes(key, font.pointSize());
    for (const auto& [tag, value] : font.variations()) {
        appendBytes(key, tag);
        appendBytes(key, value);
    }
    key.push_back('|');
}

// Everything that decides where a paragraph's lines break and how tall they
// are: its text, width, breaking style and, per run, what changes the glyphs.
std::string breakKey(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
    const Font& font, double width)
{
    std::string key;
    key.reserve(end - start + 64);
    appendBytes(key, width);
    appendBytes(key, static_cast<int>(style.lineBreakMode));
    appendBytes(key, static_cast<int>(style.alignment));
    appendBytes(key, style.firstLineHeadIndent);
    appendBytes(key, style.headIndent);
    appendBytes(key, style.defaultTabInterval);
    for (double stop : style.tabStops) appendBytes(key, stop);
    key.push_back('#');
    appendFont(key, font);
    const auto& runs = text.runs();
    auto first = std::upper_bound(runs.begin(), runs.end(), start,
        [](std::size_t byte, const AttributedString::Run& run) { return byte < run.byteEnd; });
    for (auto r = first; r != runs.end() && r->byteStart < end; ++r) {
        appendBytes(key, std::max(r->byteStart, start) - start);
        const TextAttributes& a = r->attributes;
        if (a.font) appendFont(key, *a.font);
        appendBytes(key, a.kern.value_or(0));
        if (a.attachment) {
            appendBytes(key, a.attachment->bounds.width);
            appendBytes(key, a.attachment->bounds.height);
            appendBytes(key, a.attachment->bounds.y);
        }
        key.push_back(';');
    }
    key.append(text.string(), start, end - start);
    return key;
}

// Shaping dominates layout; a reply is laid out again on every streamed delta
// while all but its last paragraph stay the same, so breaks are kept per paragraph.
class LineCache {
public:
    std::vector<LineBreak> lines(const std::string& key, const std::function<std::vector<LineBreak>()>& make)
    {
        {
            std::lock_guard lock(mutex_);
            if (auto it = map_.find(key); it != map_.end()) return it->second;
        }
        auto made = make();
        std::lock_guard lock(mutex_);
        if (map_.size() >= capacity) map_.clear();
        map_.emplace(key, made);
        return made;
    }

private:
    static constexpr std::size_t capacity = 8192;
    std::mutex mutex_;
    std::unordered_map<std::string, std::vector<LineBreak>> map_;
};

LineCache& lineCache()
{
    static LineCache cache;
    return cache;
}

} // namespace

TextLayout::TextLayout(const AttributedString& text, double width)
    : width_(std::isfinite(width) && width > 0 ? width : 0)
    , text_(text)
{
    const std::string& s = text_.string();
    const auto& runs = text_.runs();
    std::size_t runCursor = 0;
    for (std::size_t start = 0;;) {
        std::size_t newline = s.find('\n', start);
        std::size_t end = newline == std::string::npos ? s.size() : newline;
        while (runCursor + 1 < runs.size() && runs[runCursor].byteEnd <= start) ++runCursor;
        TextAttributes head = runs.empty() ? TextAttributes{} : runs[std::min(runCursor, runs.size() - 1)].attributes;
        auto para = std::make_unique<Paragraph>(Paragraph{start, end, head.paragraphStyle.value_or(ParagraphStyle{}),
            head.font.value_or(Font::system(12))});
        para->x = std::max(0.0, std::min(para->style.firstLineHeadIndent, para->style.headIndent));
        paragraphs_.push_back(std::move(para));
        if (newline == std::string::npos) break;
        start = newline + 1;
    }

    Utf16Cursor utf16(s);
    double y = 0;
    for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
        Paragraph& para = *paragraphs_[p];
        const ParagraphStyle& style = para.style;
        auto breaks = lineCache().lines(breakKey(text_, para.start, para.end, style, para.font, width_), [&] {
            if (auto quick = quickLineBreaks(text_, para.start, para.end, style, para.font, width_)) return *quick;
            PangoLayout* layout = paragraphLayout(text_, para.start, para.end, style, para.font, width_);
            auto lines = breakLines(layout);
            g_object_unref(layout);
            return lines;
        });
        if (p > 0) y += std::max(0.0, style.paragraphSpacingBefore);
        para.firstLine = lines_.size();
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            const LineBreak& b = breaks[i];
            double natural = b.height / pangoUnit;
            double height = std::max(natural, style.minimumLineHeight);
            if (style.maximumLineHeight > 0) height = std::min(height, style.maximumLineHeight);
            double usedX = para.x + b.x / pangoUnit;
            double usedW = b.width / pangoUnit;
            if (width_ > 0) usedW = std::min(usedW, std::max(0.0, width_ - usedX));
            std::size_t lineStart = para.start + static_cast<std::size_t>(b.start);
            std::size_t lineEnd = lineStart + static_cast<std::size_t>(b.length);
            // The newline that ends a paragraph belongs to its last line.
            bool endsParagraph = i + 1 == breaks.size() && p + 1 < paragraphs_.size();
            std::size_t from16 = utf16.at(lineStart);
            std::size_t to16 = utf16.at(endsParagraph ? para.end + 1 : lineEnd);
            LineFragment f;
            f.rect = {0, y, width_ > 0 ? width_ : usedX + usedW, height + style.lineSpacing};
            f.usedRect = {usedX, y, usedW, height + style.lineSpacing};
            f.range = {from16, to16 - from16};
            f.baseline = y + (height - natural) + b.ascent / pangoUnit;
            lines_.push_back(f);
            y += height + style.lineSpacing;
        }
        para.lineCount = lines_.size() - para.firstLine;
        y += std::max(0.0, style.paragraphSpacing);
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
        for (std::size_t index = para->firstLine; index < para->firstLine + para->lineCount; ++index) {
            const LineFragment& f = lines_[index];
            // Each line is drawn on its own, exactly where the layout placed it.
            std::size_t lineStart = text_.byteOffset(f.range.location);
            std::size_t lineEnd = std::min(text_.byteOffset(f.range.end()), para->end);
            ParagraphStyle unwrapped = para->style;
            unwrapped.alignment = TextAlignment::natural;
            PangoLayout* layout = paragraphLayout(text_, lineStart, lineEnd, unwrapped, para->font, 0);
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
            double x = origin.x + f.usedRect.x;
            double baseline = origin.y + f.baseline;
            if (line) {
                cairo_save(cr);
                cairo_set_source_rgba(cr, 0, 0, 0, 1);
                cairo_move_to(cr, x, baseline);
                pango_cairo_show_layout_line(cr, line);
                cairo_restore(cr);
            }
            // Inline images are drawn by their own code, where Pango left room for them.
            for (const auto& run : text_.runs()) {
                if (!run.attributes.attachment || run.byteEnd <= lineStart || run.byteStart >= lineEnd) continue;
                for (std::size_t b = std::max(run.byteStart, lineStart); b < std::min(run.byteEnd, lineEnd);) {
                    if (s.compare(b, 3, attachmentCharacter) != 0) {
                        ++b;
                        continue;
                    }
                    PangoRectangle pos;
                    pango_layout_index_to_pos(layout, static_cast<int>(b - lineStart), &pos);
                    const Rect& bounds = run.attributes.attachment->bounds;
                    Rect frame{x + pos.x / pangoUnit + bounds.x, baseline - (bounds.y + bounds.height), bounds.width,
                        bounds.height};
                    if (run.attributes.attachment->draw) {
                        context.save();
                        run.attributes.attachment->draw(context, frame);
                        context.restore();
                    }
                    b += 3;
                }
            }
            g_object_unref(layout);
        }
    }
}

} // namespace platform

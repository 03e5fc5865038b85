#include "platform/text/PangoParagraph.h"

#include "platform/text/PangoShared.h"
#include "platform/text/ZeroWidth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr double pangoUnit = PANGO_SCALE;

void addColor(PangoAttrList* list, const Color& c, bool background, guint start, guint end) {
    PangoAttribute* a = background ? pango_attr_background_new(pangoChannel(c.red), pangoChannel(c.green), pangoChannel(c.blue))
                                   : pango_attr_foreground_new(pangoChannel(c.red), pangoChannel(c.green), pangoChannel(c.blue));
    PangoAttribute* alpha = background ? pango_attr_background_alpha_new(pangoChannel(c.alpha))
                                       : pango_attr_foreground_alpha_new(pangoForegroundAlpha(c.alpha));
    for (PangoAttribute* attr : {a, alpha}) {
        attr->start_index = start;
        attr->end_index = end;
        pango_attr_list_insert(list, attr);
    }
}

void addAttributes(PangoAttrList* list, const TextAttributes& t, guint start, guint end) {
    auto insert = [&](PangoAttribute* attr) {
        attr->start_index = start;
        attr->end_index = end;
        pango_attr_list_insert(list, attr);
    };
    if (t.font) {
        PangoFontDescription* desc = newPangoDescription(*t.font);
        insert(pango_attr_font_desc_new(desc));
        pango_font_description_free(desc);
        if (!t.font->features().empty()) {
            std::string settings;
            for (const std::string& feature : t.font->features()) settings += (settings.empty() ? "" : ",") + feature;
            insert(pango_attr_font_features_new(settings.c_str()));
        }
    }
    if (t.foreground) addColor(list, *t.foreground, false, start, end);
    if (t.background) addColor(list, *t.background, true, start, end);
    if (t.underline == UnderlineStyle::single) insert(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (t.underline == UnderlineStyle::single && t.underlineColor) {
        const Color& c = *t.underlineColor;
        insert(pango_attr_underline_color_new(pangoChannel(c.red), pangoChannel(c.green), pangoChannel(c.blue)));
    }
    if (t.kern && std::isfinite(*t.kern) && *t.kern != 0)
        insert(pango_attr_letter_spacing_new(static_cast<int>(std::lround(*t.kern * pangoUnit))));
    // Slanted text is drawn item by item, so it must be an item of its own;
    // showing no invisible characters is Pango's default and changes nothing else.
    if (t.obliqueness && *t.obliqueness != 0) insert(pango_attr_show_new(PANGO_SHOW_NONE));
    if (t.attachment) {
        const Rect& b = t.attachment->bounds;
        PangoRectangle logical{
            static_cast<int>(std::lround(b.x * pangoUnit)), static_cast<int>(std::lround(-(b.y + b.height) * pangoUnit)),
            static_cast<int>(std::lround(b.width * pangoUnit)), static_cast<int>(std::lround(b.height * pangoUnit))};
        insert(pango_attr_shape_new(&logical, &logical));
    }
}

// Pango shapes a run of text with the same attributes as one item, and shapes
// the rest of an item again at every line break inside it (within a word, at
// every place it tries), so a long paragraph in one style costs time quadratic
// in its length. An attribute that changes nothing, set on every other stretch
// of about 128 bytes (cut after a space), keeps every item short. A word longer
// than two stretches is cut every 32 bytes or so, between two ASCII characters,
// where no cluster can be split. Runs of invisible characters are never split:
// the shaper matches and joins across them.
void splitLongItems(PangoAttrList* list, const char* text, std::size_t length) {
    constexpr std::size_t stretch = 128, wordStretch = 32;
    if (length <= stretch) return;
    auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    std::vector<std::size_t> cuts;
    std::size_t afterSpace = 0;
    for (std::size_t from = 0; from < length;) {
        std::size_t to = std::min(from + stretch, length);
        if (afterSpace < to) {
            afterSpace = to;
            while (afterSpace < length && text[afterSpace - 1] != ' ') ++afterSpace;
        }
        to = afterSpace;
        if (to > from + 2 * stretch) {
            to = from + wordStretch;
            while (to < length && !(ascii(text[to - 1]) && ascii(text[to]))) ++to;
        }
        if (to < length) cuts.push_back(to);
        from = to;
    }
    // Every other stretch between two cuts is marked.
    for (std::size_t i = 0; i < cuts.size(); i += 2) {
        PangoAttribute* mark = pango_attr_fallback_new(TRUE);
        mark->start_index = guint(cuts[i]);
        mark->end_index = guint(i + 1 < cuts.size() ? cuts[i + 1] : length);
        pango_attr_list_insert(list, mark);
    }
}

} // namespace

guint16 pangoChannel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

guint16 pangoForegroundAlpha(double alpha) { return std::max<guint16>(pangoChannel(alpha), 1); }

// A new Pango layout of one paragraph, its attributes and its breaking set.
PangoLayout* paragraphLayout(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
                             const Font& font, double width) {
    ZeroWidthRuns cut;
    return paragraphLayout(text, start, end, style, font, width, cut);
}

PangoLayout* paragraphLayout(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
                             const Font& font, double width, ZeroWidthRuns& cut) {
    const std::string& s = text.string();
    const auto& runs = text.runs();
    cut = ZeroWidthRuns(std::string_view(s).substr(start, end - start));
    const std::string_view shaped = cut.cut();
    PangoLayout* layout = pango_layout_new(sharedPangoContext());
    pango_layout_set_text(layout, shaped.data(), static_cast<int>(shaped.size()));
    PangoFontDescription* desc = newPangoDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* list = pango_attr_list_new();
    auto first = std::upper_bound(runs.begin(), runs.end(), start,
                                  [](std::size_t byte, const AttributedString::Run& run) { return byte < run.byteEnd; });
    for (auto r = first; r != runs.end() && r->byteStart < end; ++r) {
        const std::size_t a = cut.cutOffset(std::max(r->byteStart, start) - start);
        const std::size_t b = cut.cutOffset(std::min(r->byteEnd, end) - start);
        if (b > a) addAttributes(list, r->attributes, guint(a), guint(b));
    }
    const bool wraps = width > 0 && wrapsLines(style.lineBreakMode);
    // Only a wrapped layout shapes its items again: a line laid out whole is
    // shaped whole, kerning and joining across every place a cut could go.
    if (wraps) splitLongItems(list, shaped.data(), shaped.size());
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    double offset = std::max(0.0, std::min(style.firstLineHeadIndent, style.headIndent));
    if (wraps) {
        pango_layout_set_width(layout, static_cast<int>(std::max(1.0, width - offset) * pangoUnit));
        pango_layout_set_wrap(layout,
                              style.lineBreakMode == LineBreakMode::charWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_indent(layout,
                                static_cast<int>(std::lround((style.firstLineHeadIndent - style.headIndent) * pangoUnit)));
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

std::vector<LineBreak> breakLines(PangoLayout* layout, const ZeroWidthRuns& cut) {
    std::vector<LineBreak> lines = breakLines(layout);
    if (!cut.cutsAnything()) return lines;
    for (LineBreak& line : lines) {
        const std::size_t from = cut.textOffset(static_cast<std::size_t>(line.start));
        const std::size_t to = cut.textOffset(static_cast<std::size_t>(line.start + line.length));
        line.start = static_cast<int>(from);
        line.length = static_cast<int>(to - from);
    }
    return lines;
}

std::vector<LineBreak> breakLines(PangoLayout* layout) {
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

} // namespace platform

/*
 * Turns attributed text into placed lines, then answers geometry queries and draws from them. The
 * constructor and measure share one walk that splits the text at newlines, finds each paragraph's
 * breaks and converts them to points; only the constructor keeps breaks in the program-wide,
 * mutex-guarded cache. A layout stores where its lines are, not their glyphs, so carets, hit tests
 * and drawing shape a line again, unless drawing was told to keep its shapes. Runs and breaks
 * count UTF-8 bytes, line ranges count UTF-16 units, and a ZeroWidthRuns maps between a line's
 * bytes and those of its Pango layout.
 */
#include "platform/text/TextLayout.h"

#include "platform/core/KeyedHash.h"
#include "platform/core/Text.h"
#include "platform/text/LineBreak.h"
#include "platform/text/PangoParagraph.h"
#include "platform/text/PangoShared.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

struct TextLayout::Paragraph {
    std::size_t start = 0; // bytes of the paragraph, without the newline that ends it
    std::size_t end = 0;
    ParagraphStyle style;
    // A copy, because the fallback font that layParagraphs may pass dies when that walk ends.
    Font font;
    double x = 0;
    // The paragraph's lines are those in lines_ from firstLine up to, but not including, firstLine
    // + lineCount.
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
};

namespace {

// A double, so that dividing Pango's integer units by it keeps the fraction.
constexpr double pangoUnit = PANGO_SCALE;
// Three bytes long, which is why draw compares and steps by 3.
const char* const attachmentCharacter = "\xEF\xBF\xBC";

// Counts UTF-16 units up to increasing byte offsets in one pass.
class Utf16Cursor {
public:
    explicit Utf16Cursor(std::string_view text) : text_(text) {}
    // Offsets must not decrease: one before the last offset asked for gives the count for that
    // last offset. In "aé😀", byte 3 gives 2 and byte 7 gives 4.
    std::size_t at(std::size_t byte) {
        if (byte > byte_) {
            units_ += utf16Length(text_.substr(byte_, byte - byte_));
            byte_ = byte;
        }
        return units_;
    }

private:
    // A view, so the string must outlive the cursor and stay unchanged.
    std::string_view text_;
    std::size_t byte_ = 0;
    std::size_t units_ = 0;
};

template <typename T>
void appendBytes(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// The face counts by its address: two fonts match here only when they share one face object,
// besides size and variations.
void appendFont(std::string& key, const Font& font) {
    appendBytes(key, &font.face());
    appendBytes(key, font.pointSize());
    for (const auto& [tag, value] : font.variations()) {
        appendBytes(key, tag);
        appendBytes(key, value);
    }
    // Marks the end of the variations, whose number differs from font to font.
    key.push_back('|');
}

// Everything that decides where a paragraph's lines break and how tall they
// are: its text, width, breaking style and, per run, what changes the glyphs.
std::string breakKey(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
                     const Font& font, double width) {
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
    // Finds the first run that ends after the paragraph's start. With run ends 5, 9 and 12 and a
    // start of 5, that is the second run.
    auto first = std::upper_bound(runs.begin(), runs.end(), start,
                                  [](std::size_t byte, const AttributedString::Run& run) { return byte < run.byteEnd; });
    for (auto r = first; r != runs.end() && r->byteStart < end; ++r) {
        // Offsets count from the paragraph's start, so the same paragraph further down in another
        // text gives the same key. A run from byte 10 in a paragraph that starts at 25 counts as
        // starting at 0. Colours are left out, though a run that differs only in colour still adds
        // its offset.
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

using Breaks = std::shared_ptr<const std::vector<LineBreak>>;

// Shaping dominates layout; a reply is laid out again on every streamed delta
// while all but its last paragraph stay the same, so breaks are kept per
// paragraph. They are shared as they are: a hit copies nothing.
class LineCache {
public:
    Breaks lines(std::string key, const std::function<std::vector<LineBreak>()>& make) {
        {
            std::lock_guard lock(mutex_);
            if (auto it = map_.find(key); it != map_.end()) return it->second;
        }
        // Made without the lock, so that shaping one paragraph does not hold up other threads. Two
        // threads that miss the same key at once both do the work.
        auto made = std::make_shared<const std::vector<LineBreak>>(make());
        std::lock_guard lock(mutex_);
        // Keys hold whole paragraphs: the cache is bounded by their bytes too,
        // since a long reply streams in as ever longer last paragraphs.
        if (map_.size() >= capacity || bytes_ + key.size() > byteCapacity) {
            // Breaks already handed out survive this, since their holders share ownership. A
            // single key above the byte limit is still stored in the emptied map; the next
            // insertion then clears it.
            map_.clear();
            bytes_ = 0;
        }
        // Read first, because the move below may leave the key empty.
        std::size_t size = key.size();
        // The insertion fails when another thread stored the same key in the meantime; its bytes
        // are then already counted, and this call returns its own result.
        if (map_.emplace(std::move(key), made).second) bytes_ += size;
        return made;
    }

private:
    static constexpr std::size_t capacity = 8192;
    // Four MiB of key bytes; the breaks themselves are not counted.
    static constexpr std::size_t byteCapacity = 4 << 20;
    std::size_t bytes_ = 0;
    std::mutex mutex_;
    std::unordered_map<std::string, Breaks, KeyedHash> map_;
};

// Made at first use, and only once even when several threads arrive together.
LineCache& lineCache() {
    static LineCache cache;
    return cache;
}

// Where the lines of one paragraph break: the quick breaker where it can, else Pango.
std::vector<LineBreak> breakParagraph(const AttributedString& text, std::size_t start, std::size_t end,
                                      const ParagraphStyle& style, const Font& font, double width) {
    if (auto quick = quickLineBreaks(text, start, end, style, font, width)) return std::move(*quick);
    ZeroWidthRuns cut;
    // Fills `cut`, which breakLines then needs along with the layout, so the two calls cannot
    // change places.
    PangoLayout* layout = paragraphLayout(text, start, end, style, font, width, cut);
    auto lines = breakLines(layout, cut);
    g_object_unref(layout);
    return lines;
}

Breaks cachedBreaks(const AttributedString& text, std::size_t start, std::size_t end, const ParagraphStyle& style,
                    const Font& font, double width) {
    // The lambda borrows its arguments, which is enough because `make` runs before `lines`
    // returns.
    return lineCache().lines(breakKey(text, start, end, style, font, width),
                             [&] { return breakParagraph(text, start, end, style, font, width); });
}

// Whether a walk over the paragraphs keeps their breaks in the line cache. A
// layout does; a measure does not: its callers keep what they measured.
enum class BreakCaching { kept, notKept };

// Lays the paragraphs of the text out in order, calling
// `visit(start, end, style, font, breaks)` for each: its bytes without the
// newline that ends it, the paragraph style and font of its first character,
// and its lines.
template <typename Visit>
void layParagraphs(const AttributedString& text, double width, BreakCaching caching, Visit&& visit) {
    static const ParagraphStyle plainStyle;
    static const TextAttributes none;
    const std::string& s = text.string();
    const auto& runs = text.runs();
    // Looked up only when a paragraph lacks a font: finding it is not cheap.
    std::optional<Font> fallback;
    // Paragraph starts only grow, so the cursor only moves forward and the runs are passed over
    // once for the whole text.
    std::size_t runCursor = 0;
    // The loop ends after the stretch behind the last newline. Empty text therefore gives one
    // empty paragraph, and "a\n" gives two: bytes 0 to 1, and an empty one at 2.
    for (std::size_t start = 0;;) {
        std::size_t newline = s.find('\n', start);
        std::size_t end = newline == std::string::npos ? s.size() : newline;
        while (runCursor + 1 < runs.size() && runs[runCursor].byteEnd <= start) ++runCursor;
        // After a final newline the start lies past the runs; the cursor then rests on the last
        // one, whose attributes the empty paragraph takes.
        const TextAttributes& head = runs.empty() ? none : runs[std::min(runCursor, runs.size() - 1)].attributes;
        const ParagraphStyle& style = head.paragraphStyle ? *head.paragraphStyle : plainStyle;
        // The fallback is made at most once per walk and lives as long as it, so a visitor that
        // needs the font later must copy it.
        const Font& font = head.font ? *head.font : fallback ? *fallback : fallback.emplace(Font::system(12));
        // The shared pointer returned by cachedBreaks lives until visit returns, so the breaks
        // stay valid even if another thread empties the cache meanwhile.
        if (caching == BreakCaching::kept)
            visit(start, end, style, font, *cachedBreaks(text, start, end, style, font, width));
        else
            visit(start, end, style, font, breakParagraph(text, start, end, style, font, width));
        if (newline == std::string::npos) break;
        start = newline + 1;
    }
}

// The left edge of a paragraph's lines: its smaller indent.
double paragraphX(const ParagraphStyle& style) { return std::max(0.0, std::min(style.firstLineHeadIndent, style.headIndent)); }

// Where one line of a paragraph sits: its height (without line spacing) and the
// part of it the glyphs use.
struct LinePlace {
    double natural;
    double height;
    double usedX;
    double usedW;
};

// Converts a break from Pango units to points and applies the style's height limits. The maximum
// comes last and wins over a larger minimum: a natural height of 14 with minimum 20 and maximum 18
// gives 18. A maximum of 0 or less sets no limit.
LinePlace placeLine(const LineBreak& b, const ParagraphStyle& style, double paraX, double width) {
    double natural = b.height / pangoUnit;
    double height = std::max(natural, style.minimumLineHeight);
    if (style.maximumLineHeight > 0) height = std::min(height, style.maximumLineHeight);
    double usedX = paraX + b.x / pangoUnit;
    double usedW = b.width / pangoUnit;
    if (width > 0) usedW = std::min(usedW, std::max(0.0, width - usedX));
    return {natural, height, usedX, usedW};
}

// From here on 0 means lines of unbounded length; NaN, infinities and negative widths all become
// 0.
double layoutWidth(double width) { return std::isfinite(width) && width > 0 ? width : 0; }

// Binary search over the runs in byte order. Null when the byte lies past the last run or there
// are no runs; the pointer is into `text`.
const TextAttributes* attributesAtByte(const AttributedString& text, std::size_t byte) {
    const auto& runs = text.runs();
    auto it = std::upper_bound(runs.begin(), runs.end(), byte,
                               [](std::size_t b, const AttributedString::Run& run) { return b < run.byteEnd; });
    return it == runs.end() ? nullptr : &it->attributes;
}

// Ranges are half open: a slanted run that ends at `from` or starts at `to` does not count, nor
// does an obliqueness of 0.
bool hasSlant(const AttributedString& text, std::size_t from, std::size_t to) {
    for (const auto& run : text.runs())
        if (run.byteStart < to && run.byteEnd > from && run.attributes.obliqueness && *run.attributes.obliqueness != 0)
            return true;
    return false;
}

// The source for text without a colour of its own, at the precision a colour
// attribute has, so that text drawn in an ink matches text that carries it.
void setInk(cairo_t* cr, const Color& ink) {
    cairo_set_source_rgba(cr, pangoChannel(ink.red) / 65535., pangoChannel(ink.green) / 65535., pangoChannel(ink.blue) / 65535.,
                          pangoForegroundAlpha(ink.alpha) / 65535.);
}

// Draws a line item by item, skewing the items whose text is slanted (the
// synthesised italic of a family without one) about the baseline. Each item
// takes its own colour, as the whole-line drawing would give it.
void drawSlanted(cairo_t* cr, const AttributedString& text, PangoLayout* layout, const ZeroWidthRuns& cut, PangoLayoutLine* line,
                 std::size_t lineStart, double x, double baseline, const Color& plainInk) {
    const char* layoutText = pango_layout_get_text(layout);
    double pen = x;
    // Pango lists a line's items in visual order, so drawing them at a growing pen position also
    // holds for mixed directions.
    for (GSList* l = line->runs; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        double width = pango_glyph_string_get_width(item->glyphs) / pangoUnit;
        // The item's offset counts bytes in the layout's text; `cut` maps it to the line and
        // lineStart to the whole text. The attributes at the item's first byte serve for the whole
        // item.
        const TextAttributes* a =
            attributesAtByte(text, lineStart + cut.textOffset(static_cast<std::size_t>(item->item->offset)));
        cairo_save(cr);
        if (a && a->foreground)
            cairo_set_source_rgba(cr, a->foreground->red, a->foreground->green, a->foreground->blue, a->foreground->alpha);
        else
            setInk(cr, plainInk);
        // With the origin moved onto the baseline first, the skew leaves the baseline where it is.
        cairo_translate(cr, pen, baseline);
        if (a && a->obliqueness && *a->obliqueness != 0) {
            cairo_matrix_t skew;
            // Cairo's y grows downward, so the factor is negated to lean the tops to the right:
            // with obliqueness 0.2, a point 10 above the baseline (y = -10) moves right by 2.
            cairo_matrix_init(&skew, 1, 0, -*a->obliqueness, 1, 0, 0);
            cairo_transform(cr, &skew);
        }
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_glyph_item(cr, layoutText, item);
        cairo_restore(cr);
        // The width is the unskewed one, so the next item starts where it would in an upright
        // line.
        pen += width;
    }
}

} // namespace

TextLayout::TextLayout(const AttributedString& text, double width) : width_(layoutWidth(width)), text_(text) {
    Utf16Cursor utf16(text_.string());
    double y = 0;
    std::size_t textEnd = text_.string().size();
    auto visit = [&](std::size_t start, std::size_t end, const ParagraphStyle& style, const Font& font,
                     const std::vector<LineBreak>& breaks) {
        auto para = std::make_unique<Paragraph>(Paragraph{start, end, style, font});
        para->x = paragraphX(style);
        // Spacing before a paragraph counts between paragraphs, not above the first, and negative
        // values count as 0.
        if (!paragraphs_.empty()) y += std::max(0.0, style.paragraphSpacingBefore);
        para->firstLine = lines_.size();
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            const LineBreak& b = breaks[i];
            LinePlace place = placeLine(b, style, para->x, width_);
            std::size_t lineStart = start + static_cast<std::size_t>(b.start);
            std::size_t lineEnd = lineStart + static_cast<std::size_t>(b.length);
            // The newline that ends a paragraph belongs to its last line.
            bool endsParagraph = i + 1 == breaks.size() && end < textEnd;
            std::size_t from16 = utf16.at(lineStart);
            // Taking the newline in makes the ranges join up: "ab\ncd" gives one of length 3 at 0
            // and one of length 2 at 3. The cursor is asked in rising order, as it requires.
            std::size_t to16 = utf16.at(endsParagraph ? end + 1 : lineEnd);
            LineFragment f;
            // Without a container width, the line's right used edge stands in for it.
            f.rect = {0, y, width_ > 0 ? width_ : place.usedX + place.usedW, place.height + style.lineSpacing};
            f.usedRect = {place.usedX, y, place.usedW, place.height + style.lineSpacing};
            f.range = {from16, to16 - from16};
            f.baseline = y + (place.height - place.natural) + b.ascent / pangoUnit;
            lines_.push_back(f);
            y += place.height + style.lineSpacing;
        }
        para->lineCount = lines_.size() - para->firstLine;
        // Added after the last paragraph too, so height_ includes it.
        y += std::max(0.0, style.paragraphSpacing);
        paragraphs_.push_back(std::move(para));
    };
    layParagraphs(text_, width_, BreakCaching::kept, visit);
    height_ = y;
}

// Adds up spacing, heights and right edges just as the constructor does. A change to the vertical
// steps in one must be made in the other, or measured sizes stop matching laid-out ones.
Rect TextLayout::measure(const AttributedString& text, double width) {
    width = layoutWidth(width);
    double y = 0;
    double right = 0;
    bool first = true;
    auto visit = [&](std::size_t, std::size_t, const ParagraphStyle& style, const Font&, const std::vector<LineBreak>& breaks) {
        if (!first) y += std::max(0.0, style.paragraphSpacingBefore);
        first = false;
        double x = paragraphX(style);
        for (const LineBreak& b : breaks) {
            LinePlace place = placeLine(b, style, x, width);
            right = std::max(right, place.usedX + place.usedW);
            y += place.height + style.lineSpacing;
        }
        y += std::max(0.0, style.paragraphSpacing);
    };
    layParagraphs(text, width, BreakCaching::notKept, visit);
    return {0, 0, right, y};
}

void TextLayout::keepFirstLines(std::size_t count) {
    if (count >= lines_.size()) return;
    // Only lines go; text_ keeps the whole text, and locations are still clamped to its full
    // length.
    lines_.resize(count);
    while (!paragraphs_.empty() && paragraphs_.back()->firstLine >= count) paragraphs_.pop_back();
    // The paragraph that was cut through keeps its first lines: with paragraphs of 3 and 4 lines
    // and a count of 5, the second keeps 2.
    if (!paragraphs_.empty()) paragraphs_.back()->lineCount = count - paragraphs_.back()->firstLine;
    // Ends at the last line's bottom, so paragraph spacing below it no longer counts.
    height_ = lines_.empty() ? 0 : lines_.back().rect.maxY();
    shapes_.clear();
}

// The destructor and moves are defined here because destroying a unique_ptr to Paragraph needs the
// complete type, which the header only declares.
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Rect TextLayout::usedRect() const {
    Rect r;
    bool any = false;
    for (const auto& line : lines_) {
        // The first line seeds the union; starting from an empty rectangle at the origin would
        // stretch the result to 0, 0.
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

Rect TextLayout::boundingRect() const {
    double right = 0;
    // Measured from x 0, so indents count: a line that starts at 20 and uses 50 gives 70.
    for (const auto& line : lines_) right = std::max(right, line.usedRect.maxX());
    return {0, 0, right, height_};
}

// A line is shaped on its own, unwrapped, exactly as it is drawn: the paragraph's
// lines may have been found without a Pango layout of the paragraph.
PangoLayout* TextLayout::lineLayout(const Paragraph& para, const LineFragment& line, std::size_t& lineStart,
                                    ZeroWidthRuns& cut) const {
    lineStart = text_.byteOffset(line.range.location);
    // The last line's range includes the newline; stopping at the paragraph's end keeps it out of
    // the shaped text.
    std::size_t lineEnd = std::min(text_.byteOffset(line.range.end()), para.end);
    ParagraphStyle unwrapped = para.style;
    // Callers add usedRect.x to positions in this layout, so the line must not be aligned a second
    // time.
    unwrapped.alignment = TextAlignment::natural;
    // Width 0 asks for no wrapping. The caller owns the returned layout.
    return paragraphLayout(text_, lineStart, std::max(lineStart, lineEnd), unwrapped, para.font, 0, cut);
}

const TextLayout::Paragraph& TextLayout::paragraphOfLine(std::size_t lineIndex) const {
    const Paragraph* found = paragraphs_.front().get();
    for (const auto& p : paragraphs_) {
        if (p->firstLine <= lineIndex && p->lineCount > 0) found = p.get();
    }
    return *found;
}

Rect TextLayout::caretRect(std::size_t location) const {
    if (lines_.empty()) return {0, 0, 0, 0};
    location = std::min(location, text_.length());
    std::size_t lineIndex = 0;
    // The last line that starts at or before the location wins, so the end of the text stays on
    // the last line.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].range.location <= location) lineIndex = i;
    }
    return caretInLine(lineIndex, location);
}

Rect TextLayout::caretInLine(std::size_t lineIndex, std::size_t location) const {
    const LineFragment& line = lines_[lineIndex];
    std::size_t lineStart = 0;
    ZeroWidthRuns cut;
    PangoLayout* layout = lineLayout(paragraphOfLine(lineIndex), line, lineStart, cut);
    std::size_t byte = utf8OffsetFromUtf16(text_.string(), location);
    std::size_t lineLength = std::strlen(pango_layout_get_text(layout));
    // The inner min stops the unsigned subtraction at 0 for a location before the line; the outer
    // one puts a location past the shaped text, such as behind the newline, at the line's end.
    std::size_t offset = std::min(cut.cutOffset(byte - std::min(byte, lineStart)), lineLength);
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, static_cast<int>(offset), &pos);
    g_object_unref(layout);
    return {line.usedRect.x + pos.x / pangoUnit, line.rect.y, 0, line.rect.height};
}

std::vector<Rect> TextLayout::rangeRects(TextRange range) const {
    std::vector<Rect> rects;
    range.location = std::min(range.location, text_.length());
    // The location is clamped first, so this subtraction cannot wrap below 0.
    range.length = std::min(range.length, text_.length() - range.location);
    if (range.length == 0) return rects;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineFragment& line = lines_[i];
        if (line.range.end() <= range.location || line.range.location >= range.end()) continue;
        double x0 = caretInLine(i, std::max(range.location, line.range.location)).x;
        // The max covers a range that begins past the used edge: its rectangle then has width 0
        // instead of reaching backwards.
        double x1 = range.end() >= line.range.end() ? std::max(line.usedRect.maxX(), x0) : caretInLine(i, range.end()).x;
        // In right-to-left text the later offset can have the smaller x, hence the min and the
        // absolute value.
        rects.push_back({std::min(x0, x1), line.rect.y, std::fabs(x1 - x0), line.rect.height});
    }
    return rects;
}

std::optional<Rect> TextLayout::boundingRect(TextRange range) const {
    std::optional<Rect> bounds;
    for (const Rect& r : rangeRects(range)) bounds = bounds ? bounds->united(r) : r;
    return bounds;
}

std::size_t TextLayout::characterIndexAt(Point point) const {
    if (lines_.empty()) return 0;
    // Stays the choice for a point below every line; a point above them all already meets the
    // first line's bottom in the loop.
    std::size_t lineIndex = lines_.size() - 1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (point.y < lines_[i].rect.maxY()) {
            lineIndex = i;
            break;
        }
    }
    const LineFragment& line = lines_[lineIndex];
    const Paragraph& para = paragraphOfLine(lineIndex);
    std::size_t lineStart = 0;
    ZeroWidthRuns cut;
    PangoLayout* layout = lineLayout(para, line, lineStart, cut);
    std::size_t lineEnd = std::min(text_.byteOffset(line.range.end()), para.end);
    int index = 0, trailing = 0;
    // Rounding NaN or an infinity to an integer gives no usable value, so such an x counts as the
    // line's left edge.
    double x = std::isfinite(point.x) ? point.x - line.usedRect.x : 0;
    // The layout holds a single line, so y 0 will do. `trailing` is above 0 when the point falls
    // in the far half of a cluster.
    pango_layout_xy_to_index(layout, static_cast<int>(std::lround(x * pangoUnit)), 0, &index, &trailing);
    g_object_unref(layout);
    const std::string& s = text_.string();
    std::size_t byte = lineStart + cut.textOffset(static_cast<std::size_t>(std::max(index, 0)));
    if (trailing > 0) {
        // Moves on to the end of the whole cluster: with cluster ends 1, 4 and 5 and a byte of 1,
        // the result is 4.
        for (std::size_t end : graphemeEnds(s)) {
            if (end > byte) {
                byte = end;
                break;
            }
        }
    }
    // lineEnd leaves out the newline, so a point far right of a paragraph's last line lands before
    // the newline, not after it.
    return utf16OffsetFromUtf8(s, std::min(byte, std::max(lineStart, lineEnd)));
}

double TextLayout::defaultLineHeight(const Font& font) { return font.defaultLineHeight(); }

void TextLayout::ShapeRelease::operator()(PangoLayout* layout) const { g_object_unref(layout); }

PangoLayout* TextLayout::drawnLine(const Paragraph& para, std::size_t index, std::size_t& lineStart, ZeroWidthRuns& fresh,
                                   const ZeroWidthRuns*& cut) const {
    cut = &fresh;
    if (!keepShapes_) return lineLayout(para, lines_[index], lineStart, fresh);
    // Grows only when entries are lacking, so shapes kept by earlier draws stay.
    if (shapes_.size() < lines_.size()) shapes_.resize(lines_.size());
    KeptShape& kept = shapes_[index];
    if (!kept.layout) kept.layout.reset(lineLayout(para, lines_[index], lineStart, kept.cut));
    // Set here as well, because a shape that was already kept skips lineLayout, which otherwise
    // sets it.
    lineStart = text_.byteOffset(lines_[index].range.location);
    cut = &kept.cut;
    // shapes_ still owns this layout, so the caller must not release it.
    return kept.layout.get();
}

void TextLayout::draw(GraphicsContext& context, Point origin) const { draw(context, origin, Color::black()); }

void TextLayout::draw(GraphicsContext& context, Point origin, const Color& ink) const {
    cairo_t* cr = context.cairo();
    const std::string& s = text_.string();
    for (const auto& para : paragraphs_) {
        for (std::size_t index = para->firstLine; index < para->firstLine + para->lineCount; ++index) {
            const LineFragment& f = lines_[index];
            // Each line is drawn on its own, exactly where the layout placed it.
            std::size_t lineStart = 0;
            // Declared here because `cut` may point to it until the line's images are drawn.
            ZeroWidthRuns fresh;
            const ZeroWidthRuns* cut = nullptr;
            PangoLayout* layout = drawnLine(*para, index, lineStart, fresh, cut);
            std::size_t lineEnd = std::min(text_.byteOffset(f.range.end()), para->end);
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
            double x = origin.x + f.usedRect.x;
            double baseline = origin.y + f.baseline;
            // A line without slant is drawn in one call; only slanted text needs the item-by-item
            // path.
            if (line && !hasSlant(text_, lineStart, lineEnd)) {
                cairo_save(cr);
                setInk(cr, ink);
                cairo_move_to(cr, x, baseline);
                pango_cairo_show_layout_line(cr, line);
                cairo_restore(cr);
            } else if (line) {
                drawSlanted(cr, text_, layout, *cut, line, lineStart, x, baseline, ink);
            }
            // Inline images are drawn by their own code, where Pango left room for them.
            for (const auto& run : text_.runs()) {
                if (!run.attributes.attachment || run.byteEnd <= lineStart || run.byteStart >= lineEnd) continue;
                // Looks for each placeholder in the part of the run on this line, so a run with
                // two of them draws its image twice.
                for (std::size_t b = std::max(run.byteStart, lineStart); b < std::min(run.byteEnd, lineEnd);) {
                    if (s.compare(b, 3, attachmentCharacter) != 0) {
                        ++b;
                        continue;
                    }
                    PangoRectangle pos;
                    pango_layout_index_to_pos(layout, static_cast<int>(cut->cutOffset(b - lineStart)), &pos);
                    const Rect& bounds = run.attributes.attachment->bounds;
                    // Attachment bounds have y up and the frame y down. With the baseline at 100,
                    // y -4 and height 20, the frame's top is at 84 and its bottom at 104, 4 below
                    // the baseline.
                    Rect frame{x + pos.x / pangoUnit + bounds.x, baseline - (bounds.y + bounds.height), bounds.width,
                               bounds.height};
                    if (run.attributes.attachment->draw) {
                        // Keeps whatever the image's code changes in the context from reaching the
                        // lines after it.
                        context.save();
                        run.attributes.attachment->draw(context, frame);
                        context.restore();
                    }
                    b += 3;
                }
            }
            // Released only now, since the image positions above are read from it; kept layouts
            // stay with shapes_.
            if (!keepShapes_) g_object_unref(layout);
        }
    }
}

} // namespace platform

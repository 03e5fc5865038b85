#include "platform/text/LineBreak.h"

#include "platform/core/IcuText.h"
#include "platform/core/Text.h"
#include "platform/text/WordWidths.h"
#include "platform/text/ZeroWidth.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {
namespace {

constexpr int unit = 1024;

// Pango units, wide enough for the pen after any line the cap lets in.
using Units = std::int64_t;

Units toUnits(double points) {
    // Beyond a billion points nothing is drawn; the bound keeps the product in range.
    return static_cast<Units>(std::llround(std::clamp(points, -1e9, 1e9) * unit));
}

std::mutex quickMutex;

WordWidthCache& wordWidthCache() {
    static WordWidthCache cache;
    return cache;
}

// Latin, Greek, Cyrillic, common punctuation and symbols and the zero-width
// no-break space lay out left to right without contextual shaping across words.
// The marks and controls of direction, which may set what follows right to
// left, are left to the full layout; so are, in wrapped text, the soft hyphen
// and the zero-width space: a place to break that the shaper kerns and joins
// across, and a soft hyphen shows at a break.
bool isSimple(std::string_view text, bool wraps) {
    // Most text is printable ASCII: it needs no decoding.
    auto ascii = [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; };
    if (std::all_of(text.begin(), text.end(), ascii)) return true;
    for (char32_t c : utf32(text)) {
        bool simple = (c >= 0x20 && c < 0x0590) || c == '\t' || (c >= 0x1E00 && c <= 0x2027) || (c >= 0x2030 && c <= 0x2BFF) ||
                      c == 0xFEFF || c == 0xFFFC;
        const bool direction = (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (direction || (wraps && (c == 0x00AD || c == 0x200B))) return false;
        if (!simple) return false;
    }
    return true;
}

struct RunMetrics {
    int ascent = 0;
    int descent = 0;
};

RunMetrics metricsOf(const Font& font) {
    FontMetrics m = font.metrics();
    return {static_cast<int>(std::lround(m.ascender * unit)), static_cast<int>(std::lround(-m.descender * unit))};
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using OwnedBreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorClose>;

// Used under quickMutex only.
UBreakIterator* lineBreaker() {
    static OwnedBreakIterator iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        OwnedBreakIterator it(ubrk_open(UBRK_LINE, "en", nullptr, 0, &status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    return iterator.get();
}

// Points the iterator at a text for one scope, and away from it again before the
// text is closed.
class BreakTextScope {
public:
    BreakTextScope(UBreakIterator* iterator, UText* text, UErrorCode& status) : iterator_(iterator) {
        ubrk_setUText(iterator_, text, &status);
    }
    ~BreakTextScope() {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(iterator_, nullptr, 0, &status);
    }
    BreakTextScope(const BreakTextScope&) = delete;
    BreakTextScope& operator=(const BreakTextScope&) = delete;

private:
    UBreakIterator* iterator_;
};

// Whether the character that ends at byte `end` is invisible: on a line laid
// out whole, a break after it is no break to the shaper.
bool endsInvisible(std::string_view text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    return start > 0 && zeroWidthAt(text, start - 1) == end - start + 1;
}

} // namespace

std::size_t quickShapedBytes() {
    std::lock_guard lock(quickMutex);
    return wordWidthCache().shapedBytes();
}

std::optional<std::vector<LineBreak>> quickLineBreaks(const AttributedString& text, std::size_t start, std::size_t end,
                                                      const ParagraphStyle& style, const Font& font, double width) {
    std::string_view s = std::string_view(text.string()).substr(start, end - start);
    if (style.alignment == TextAlignment::center || style.alignment == TextAlignment::right) return std::nullopt;
    const bool wraps = width > 0 && wrapsLines(style.lineBreakMode);
    if (!isSimple(s, wraps)) return std::nullopt;
    bool hasTab = s.find('\t') != std::string_view::npos;
    if (hasTab && style.tabStops.empty() && style.defaultTabInterval <= 0) return std::nullopt;

    std::lock_guard lock(quickMutex);
    WordWidthCache& pieces = wordWidthCache();
    pieces.startPass();
    // The runs of the paragraph, clipped to it.
    struct Piece {
        std::size_t from, to;
        const TextAttributes* attributes;
        FontWords* pieces;
        RunMetrics metrics;
    };
    std::vector<Piece> runs;
    const auto& all = text.runs();
    auto first = std::upper_bound(all.begin(), all.end(), start,
                                  [](std::size_t byte, const AttributedString::Run& run) { return byte < run.byteEnd; });
    for (auto r = first; r != all.end() && r->byteStart < end; ++r) {
        const TextAttributes& a = r->attributes;
        if (a.kern && *a.kern != 0) return std::nullopt;
        const Font& f = a.font ? *a.font : font;
        RunMetrics m = metricsOf(f);
        if (a.attachment) {
            const Rect& b = a.attachment->bounds;
            m = {static_cast<int>(std::lround((b.y + b.height) * unit)), static_cast<int>(std::lround(-b.y * unit))};
        }
        std::size_t from = std::max(r->byteStart, start) - start, to = std::min(r->byteEnd, end) - start;
        runs.push_back({from, to, &a, &pieces.font(f), m});
    }

    const double offset = std::max(0.0, std::min(style.firstLineHeadIndent, style.headIndent));
    const double d = style.firstLineHeadIndent - style.headIndent;
    const Units firstX = wraps ? toUnits(std::max(0.0, d)) : 0;
    const Units restX = wraps ? toUnits(std::max(0.0, -d)) : 0;
    const Units full = wraps ? toUnits(std::max(1.0, width - offset)) : 0;

    std::vector<Units> stops;
    for (double stop : style.tabStops) stops.push_back(toUnits(std::max(0.0, stop - offset)));
    Units interval =
        toUnits(style.defaultTabInterval > 0 ? style.defaultTabInterval : (style.tabStops.empty() ? 0 : style.tabStops.back()));
    auto nextStop = [&](Units x) {
        for (Units stop : stops)
            if (stop > x) return stop;
        if (interval <= 0) return x;
        return (x / interval + 1) * interval;
    };

    RunMetrics base = metricsOf(font);
    std::vector<LineBreak> lines;
    LineBreak line{0, 0, firstX, 0, 0, 0};
    Units lineX = firstX; // pen position
    Units contentRight = firstX;
    RunMetrics lineMetrics{0, 0};
    bool lineEmpty = true;
    // A wrapped line's width leaves out the spaces it ends with, as Pango's does.
    auto closeLine = [&](std::size_t endByte, bool wrapped) {
        if (lineMetrics.ascent == 0 && lineMetrics.descent == 0) lineMetrics = base;
        line.length = static_cast<int>(endByte) - line.start;
        line.width = (wrapped ? contentRight : lineX) - line.x;
        line.ascent = lineMetrics.ascent;
        line.height = lineMetrics.ascent + lineMetrics.descent;
        lines.push_back(line);
    };

    // Measures [from, to) starting at pen `x`; answers the pen after it and the
    // right edge of its last character that is not a space, or nullopt.
    struct Span {
        Units pen;
        Units right;
        RunMetrics metrics;
    };
    std::size_t runIndex = 0;
    auto measure = [&](std::size_t from, std::size_t to, Units x) -> std::optional<Span> {
        Span span{x, x, {0, 0}};
        while (runIndex > 0 && runs[runIndex].from > from) --runIndex;
        while (runIndex + 1 < runs.size() && runs[runIndex].to <= from) ++runIndex;
        for (std::size_t r = runIndex; r < runs.size() && runs[r].from < to; ++r) {
            if (runs[r].to <= from) continue;
            const Piece& run = runs[r];
            std::size_t a = std::max(run.from, from), b = std::min(run.to, to);
            span.metrics.ascent = std::max(span.metrics.ascent, run.metrics.ascent);
            span.metrics.descent = std::max(span.metrics.descent, run.metrics.descent);
            if (run.attributes->attachment) {
                Units w = toUnits(run.attributes->attachment->bounds.width);
                std::size_t count = (b - a) / 3;
                span.pen += static_cast<Units>(count) * w;
                span.right = span.pen;
                continue;
            }
            // Tabs split the piece; the text between them is shaped as one.
            for (std::size_t p = a; p < b;) {
                // Looked for within the piece only: a long paragraph would
                // otherwise be scanned to its end for each piece.
                std::size_t tab = s.substr(p, b - p).find('\t');
                std::size_t stop = tab == std::string_view::npos ? b : p + tab;
                if (stop > p) {
                    std::string_view piece = s.substr(p, stop - p);
                    WordWidths w = pieces.widths(*run.pieces, piece);
                    if (w.full < 0) return std::nullopt;
                    if (piece.find_last_not_of(' ') != std::string_view::npos) span.right = span.pen + w.core;
                    span.pen += w.full;
                }
                if (stop < b) {
                    span.pen = std::max(nextStop(span.pen), span.pen);
                    stop += 1;
                }
                p = stop;
            }
        }
        return span;
    };

    UBreakIterator* breaker = lineBreaker();
    if (!breaker) return std::nullopt;
    IcuText utext(s);
    if (!utext.get()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    BreakTextScope scope(breaker, utext.get(), status);
    if (U_FAILURE(status)) return std::nullopt;
    std::size_t segmentStart = 0;
    bool failed = false;
    auto lineLimit = [&] { return line.x + (lines.empty() ? full - firstX : full - restX); };
    auto startLine = [&](std::size_t at) {
        closeLine(at, true);
        line = LineBreak{static_cast<int>(at), 0, restX, 0, 0, 0};
        lineX = restX;
        contentRight = restX;
        lineMetrics = {0, 0};
        lineEmpty = true;
    };
    auto take = [&](const Span& span) {
        lineX = span.pen;
        contentRight = std::max(contentRight, span.right);
        lineMetrics.ascent = std::max(lineMetrics.ascent, span.metrics.ascent);
        lineMetrics.descent = std::max(lineMetrics.descent, span.metrics.descent);
        lineEmpty = false;
    };
    // A word wider than the line goes on lines of its own, broken between its
    // grapheme clusters, each measured once: time linear in the word.
    auto breakWideWord = [&](std::size_t from, std::size_t to) {
        std::size_t clusterStart = from;
        for (std::size_t end : graphemeEnds(s.substr(from, to - from))) {
            std::size_t clusterEnd = from + end;
            auto span = measure(clusterStart, clusterEnd, lineX);
            if (!span) return false;
            if (!lineEmpty && span->right > lineLimit()) {
                startLine(clusterStart);
                span = measure(clusterStart, clusterEnd, lineX);
                if (!span) return false;
            }
            take(*span);
            clusterStart = clusterEnd;
        }
        return true;
    };
    for (int32_t next = ubrk_following(breaker, 0); next != UBRK_DONE && !failed; next = ubrk_next(breaker)) {
        std::size_t segmentEnd = static_cast<std::size_t>(next);
        if (!wraps && segmentEnd < s.size() && endsInvisible(s, segmentEnd)) continue;
        auto span = measure(segmentStart, segmentEnd, lineX);
        if (!span) {
            failed = true;
            break;
        }
        if (wraps && !lineEmpty && span->right > lineLimit()) {
            startLine(segmentStart);
            span = measure(segmentStart, segmentEnd, lineX);
            if (!span) {
                failed = true;
                break;
            }
        }
        if (wraps && span->right > lineLimit()) {
            failed = !breakWideWord(segmentStart, segmentEnd);
        } else {
            take(*span);
        }
        segmentStart = segmentEnd;
    }
    if (failed) return std::nullopt;
    closeLine(s.size(), false);
    return lines;
}

} // namespace platform

/*
 * Turns markdown text into one attributed string. The text is capped, split into lines and walked
 * once: a fence or a table takes several lines, a blank line only widens the next gap, and any
 * other line becomes one block. Blocks are written straight to the end of the shared output
 * between begin() and end(), which must come in pairs. A block's paragraph style and bare links
 * are applied late, when the next block begins or in finish(), because only then is it known
 * whether a newline follows.
 */
#include "notch-surface/wire/MarkdownRenderer.h"

#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownBar.h"
#include "notch-surface/wire/MarkdownInline.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "notch-surface/wire/MarkdownLinks.h"
#include "notch-surface/wire/MarkdownNumbers.h"
#include "notch-surface/wire/MarkdownTable.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace notch {

using platform::AttributedString;
using platform::ParagraphStyle;
using platform::TextAttributes;

namespace {

// One rendering: the style, the lengths derived from the body size, and the text so far.
class Renderer {
public:
    Renderer(const Tokens& tokens, const platform::Font& base, const platform::Color& color, bool serif, bool linkify)
        : base_(base), color_(color), e_(base.pointSize()), linkify_(linkify) {
        // The style keeps a pointer to the tokens, so they must outlive the renderer.
        st_ = MDStyle{!serif, &tokens, color, color, tokens.chrome(0.1)};
        // Same style with ink at 72% opacity, for quotes and the detail lines of tables.
        quiet_ = st_;
        quiet_.ink = color.withAlpha(0.72);
        bodyAttrs_.font = st_.uiFamily ? tokens.uiFont(e_) : tokens.serifFont(e_);
        bodyAttrs_.foreground = color;
        // Aims at a line pitch of 1.35 times the body size. With size 20 and a font line height of
        // 24 the extra is 27 - 24 = 3 before snapping; a taller font gives a negative value, which
        // is held at 0.
        double d = 1.35 * e_ - base.defaultLineHeight();
        lineSpacing_ = std::isfinite(d) ? std::max(0.0, snapPx(d)) : 0;
        minLineHeight_ = base.defaultLineHeight();
    }

    // Room for a text of about this many bytes and lines.
    void reserve(std::size_t bytes, std::size_t lines) { out_.reserveMore(bytes + lines, 2 * lines); }
    void renderLines(const std::vector<std::string_view>& lines);
    AttributedString finish();

private:
    double bulletIndent() const { return std::ceil(0.95 * e_); }
    double numberIndent() const { return std::ceil(1.45 * e_); }

    ParagraphStyle para(double indent, double before) const {
        ParagraphStyle p;
        p.lineBreakMode = platform::LineBreakMode::wordWrapping;
        p.lineSpacing = lineSpacing_;
        p.minimumLineHeight = minLineHeight_;
        p.paragraphSpacingBefore = std::max(0.0, snapPx(before));
        // The first line starts at 0 and the only tab stop sits at the indent, so a marker hangs
        // at the left, its tab carries the text to the indent, and wrapped lines align below that
        // text.
        if (indent > 0) {
            p.firstLineHeadIndent = 0;
            p.headIndent = indent;
            p.defaultTabInterval = indent;
            p.tabStops = {indent};
        }
        return p;
    }

    // Blocks are built at the end of the rendering. Every block but the last
    // ends in a newline in the body font, and the block's paragraph style
    // covers it all, its newline included; so the block before is settled
    // (given its newline, style and bare links) when the next one begins, and
    // a block that comes out empty takes that newline back. Settling again
    // gives what settling once gave. The first block of the whole rendering
    // never has space before it.
    void begin() {
        if (blocks_ > 0) settle(true);
        start_ = out_.length();
    }

    // Ends the block begun last; false when it holds nothing.
    bool end(double indent, double before, bool indentFirstLine = false, bool clip = false) {
        if (out_.length() == start_) {
            // With blocks_ above 0, begin() has just appended a newline, the one unit removed
            // here. lastStart_ and lastStyle_ still describe the block before, which the next
            // begin() or finish() settles again.
            if (blocks_ > 0) out_.truncate(start_ - 1);
            return false;
        }
        ParagraphStyle p = para(indent, blocks_ == 0 ? 0 : before);
        if (indentFirstLine) p.firstLineHeadIndent = indent;
        if (clip) p.lineBreakMode = platform::LineBreakMode::clipping;
        lastStart_ = start_;
        lastStyle_ = std::move(p);
        ++blocks_;
        return true;
    }

    // Bare links never cross a line, so each block is linked on its own,
    // which keeps the search to the block's text.
    void settle(bool newline) {
        if (newline) out_.append("\n", bodyAttrs_);
        out_.modifyAttributes({lastStart_, out_.length() - lastStart_},
                              [&](TextAttributes& a) { a.paragraphStyle = lastStyle_; });
        // Runs after the newline is in place and over this block alone; lastStart_ also serves as
        // the offset that keeps earlier blocks out of the search.
        if (linkify_) mdLinkifyBare(out_, lastStart_, st_, e_);
    }

    std::size_t codeFence(const std::vector<std::string_view>& lines, std::size_t i);
    void table(const MDTable& t);
    void line(std::string_view raw);

    platform::Font base_;
    platform::Color color_;
    double e_;
    MDStyle st_;
    MDStyle quiet_;
    TextAttributes bodyAttrs_;
    double lineSpacing_ = 0;
    double minLineHeight_ = 0;
    bool linkify_ = false;
    // Whether a blank line came since the last block; it widens the gap before the next line
    // block.
    bool afterBlank_ = false;
    // Blocks kept so far, empty ones not counted. Above 0 it means that a block awaits settling
    // and that a new one needs a newline before it.
    std::size_t blocks_ = 0;
    // Where the block being built begins, and where the last one ended
    // began, with its paragraph style.
    std::size_t start_ = 0;
    std::size_t lastStart_ = 0;
    ParagraphStyle lastStyle_;
    // The characters of the line or cell being rendered; they keep their room.
    MDChars chars_;
    AttributedString out_;
};

// Text after the backticks is allowed, so "```cpp" opens a fence; the same test finds the closing
// line.
bool startsWithFence(std::string_view line) { return platform::trimBlanks(line).starts_with("```"); }

// Returns the index of the first line after the fence. An unclosed fence runs to the end of the
// text. The opening line, with any language name on it, is not shown.
std::size_t Renderer::codeFence(const std::vector<std::string_view>& lines, std::size_t i) {
    std::size_t j = i + 1;
    std::vector<std::string_view> body;
    for (; j < lines.size(); ++j) {
        if (startsWithFence(lines[j])) {
            ++j;
            break;
        }
        body.push_back(lines[j]);
    }
    while (!body.empty() && platform::trimBlanks(body.back()).empty()) body.pop_back();
    // A fence with nothing but blank lines adds no block.
    if (!body.empty()) {
        std::string joined;
        for (std::size_t k = 0; k < body.size(); ++k) {
            if (k) joined.push_back('\n');
            joined += body[k];
        }
        TextAttributes code = st_.codeAttrs(e_);
        code.mark(mdCodeBlockKey);
        begin();
        out_.append(joined, code);
        // Each joined line is a paragraph of its own with no marker, so the first-line indent has
        // to match the head indent. Clipping cuts long code lines instead of wrapping them.
        end(bulletIndent(), 0.8 * e_, true, true);
    }
    afterBlank_ = false;
    return j;
}

// Lays a table out as stacked lines: the first cell of a row in bold, then each other filled cell
// on an indented line with its header. Needs at least one header, since the last column is found
// as n - 1.
void Renderer::table(const MDTable& t) {
    std::size_t n = t.headers.size();
    std::size_t barColumn = n - 1;
    std::vector<std::optional<double>> values;
    double largest = 0;
    for (const auto& row : t.rows) {
        // A row without a number still gets an entry, so values[r] stays in step with t.rows[r].
        values.push_back(row.size() >= n ? mdNumericValue(row[barColumn]) : std::nullopt);
        if (values.back()) largest = std::max(largest, std::fabs(*values.back()));
    }
    auto withValue = std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
    // Bars need a number in every row and at least two rows to compare; largest > 0 guards the
    // division below. Cells "12", "-30" and "6" give largest 30 and bars of 0.4, 1 and 0.2, the
    // sign dropped.
    bool bars = withValue >= 2 && withValue == static_cast<long>(values.size()) && largest > 0;

    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const auto& row = t.rows[r];
        std::size_t firstFilled = 0;
        while (firstFilled < row.size() && row[firstFilled].empty()) ++firstFilled;
        // The wide gap goes before the first line a row really shows; it shrinks to 0.16 only once
        // a block was kept. A row whose first cell is empty thus still stands apart from the row
        // above.
        double detailGap = 0.72;
        bool named = firstFilled == 0;
        if (named) {
            chars_.assign(row[0]);
            begin();
            mdInlineAppend(out_, chars_, 0, static_cast<long>(chars_.size()), st_, e_, true, false, 0);
            if (end(0, (r == 0 && blocks_ == 0) ? 0 : 0.72 * e_)) detailGap = 0.16;
        }
        for (std::size_t k = named ? 1 : 0; k < row.size(); ++k) {
            if (row[k].empty()) continue;
            // A row may hold more cells than there are headers, hence k < n. The dash added here
            // never reaches mdNumericValue, which would refuse it: the values were read from the
            // bare cells.
            std::string detail = k < n && !t.headers[k].empty() ? t.headers[k] + " \u2014 " + row[k] : row[k];
            chars_.assign(detail);
            begin();
            mdInlineAppend(out_, chars_, 0, static_cast<long>(chars_.size()), quiet_, e_, false, false, 0);
            // The bar joins the cell's own block, so it must be appended before end().
            if (bars && k == barColumn && values[r]) {
                out_.append("  ", bodyAttrs_);
                out_.append(mdBarAttachment(std::fabs(*values[r]) / largest, std::ceil(4.2 * e_), std::ceil(0.8 * e_), color_));
            }
            if (!end(bulletIndent(), detailGap * e_, true)) continue;
            detailGap = 0.16;
        }
    }
}

// Renders one line as a heading, list item, quote or paragraph, tested in that order. Trimming
// comes first, so indented list items come out at the same level as the others.
void Renderer::line(std::string_view raw) {
    chars_.assign(raw);
    mdTrim(chars_);
    const MDChars& c = chars_;
    const long count = static_cast<long>(c.size());
    double listGap = (afterBlank_ ? 0.72 : 0.16) * e_;
    double paragraphGap = (afterBlank_ ? 0.8 : 0.14) * e_;

    std::string marker;
    long start = 0;
    double indent = 0, before = paragraphGap;
    bool heading = false, quote = false;

    // Counting goes one past the three levels allowed, so "#### x" gives 4, fails the heading test
    // and stays a paragraph with its hashes.
    long hashes = 0;
    while (hashes < count && hashes < 4 && c[static_cast<std::size_t>(hashes)] == '#') ++hashes;
    auto ordered = mdOrderedPrefix(c);
    if (hashes >= 1 && hashes <= 3 && hashes < count && c[static_cast<std::size_t>(hashes)] == ' ') {
        heading = true;
        start = hashes + 1;
        before = e_;
    } else if (count >= 2 && (c[0] == '-' || c[0] == '*' || c[0] == U'\u2022') && c[1] == ' ') {
        // The space required after the marker keeps a line such as "**x**" out of here, so it
        // stays bold text.
        marker = "\u2022\t";
        start = 2;
        indent = bulletIndent();
        before = listGap;
    } else if (ordered) {
        // "3) x" shows as "3." and a tab, with the text read from index 3.
        marker = ordered->first + "\t";
        start = ordered->second;
        indent = numberIndent();
        before = listGap;
    } else if (count >= 1 && c[0] == '>') {
        quote = true;
        indent = bulletIndent();
        before = listGap;
        // Nested quotes flatten into one, and a heading, bullet or number marker inside is
        // dropped. In "> > # x" the loop takes j from 1 to 3, the space makes it 4, and the hash
        // with its space makes it 6, where "x" stands.
        long j = 1;
        while (true) {
            if (j < count && c[static_cast<std::size_t>(j)] == '>')
                ++j;
            else if (j + 1 < count && c[static_cast<std::size_t>(j)] == ' ' && c[static_cast<std::size_t>(j + 1)] == '>')
                j += 2;
            else
                break;
        }
        if (j < count && c[static_cast<std::size_t>(j)] == ' ') ++j;
        long h = 0;
        while (j + h < count && h < 4 && c[static_cast<std::size_t>(j + h)] == '#') ++h;
        auto inner = mdOrderedPrefix(c, static_cast<std::size_t>(j));
        if (h >= 1 && h <= 3 && j + h < count && c[static_cast<std::size_t>(j + h)] == ' ')
            j += h + 1;
        else if (count - j >= 2 &&
                 (c[static_cast<std::size_t>(j)] == '-' || c[static_cast<std::size_t>(j)] == '*' ||
                  c[static_cast<std::size_t>(j)] == U'\u2022') &&
                 c[static_cast<std::size_t>(j + 1)] == ' ')
            j += 2;
        else if (inner)
            j += inner->second;
        start = j;
    }

    begin();
    if (!marker.empty()) out_.append(marker, bodyAttrs_);
    mdInlineAppend(out_, c, start, count, quote ? quiet_ : st_, e_, heading, false, 0);
    // A bare ">" leaves nothing to show. Returning early keeps afterBlank_, so the next line still
    // gets its wide gap.
    if (!end(indent, before, quote)) return;
    afterBlank_ = false;
}

// The fence test comes before the others, so table rows and blank lines inside a fence are taken
// as code.
void Renderer::renderLines(const std::vector<std::string_view>& lines) {
    std::size_t i = 0;
    while (i < lines.size()) {
        if (startsWithFence(lines[i])) {
            i = codeFence(lines, i);
            continue;
        }
        if (auto t = mdTableAt(lines, i)) {
            table(*t);
            i = t->end;
            continue;
        }
        if (platform::trimBlanks(lines[i]).empty()) {
            // Blank lines ahead of the first block do not count.
            if (blocks_ > 0) afterBlank_ = true;
            ++i;
            continue;
        }
        line(lines[i]);
        ++i;
    }
}

AttributedString Renderer::finish() {
    // The last block gets its style and links but no newline. The text is then moved out, which
    // ends this renderer's use.
    if (blocks_ > 0) settle(false);
    blocks_ = 0;
    return std::move(out_);
}

} // namespace

AttributedString markdownAttributed(const std::string& text, const Tokens& tokens, const platform::Font& base,
                                    const platform::Color& color, bool serif, bool linkify) {
    if (text.empty()) return {};
    // No text of at most mdMaxChars code points can hold more characters than that.
    std::size_t codePoints = 0;
    // Counts the bytes that do not continue a UTF-8 sequence: "é" as 0xC3 0xA9 adds 1. This cheap
    // upper bound spares most texts the grapheme cut.
    for (unsigned char c : text) codePoints += (c & 0xc0) != 0x80;
    // The lines are views into the text (or its cut), which outlives them.
    std::string_view capped = codePoints <= mdMaxChars ? std::string_view(text) : platform::graphemePrefix(text, mdMaxChars);
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(capped.begin(), capped.end(), '\n')) + 1);
    std::size_t start = 0;
    while (true) {
        std::size_t newline = capped.find('\n', start);
        std::string_view piece =
            capped.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        // "\r\n" ends a line like "\n".
        if (newline != std::string_view::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        // Text that ends in a newline gives an empty last line, which is why the room reserved is
        // the newline count plus one.
        lines.push_back(piece);
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    Renderer renderer(tokens, base, color, serif, linkify);
    renderer.reserve(capped.size(), lines.size());
    renderer.renderLines(lines);
    return renderer.finish();
}

} // namespace notch

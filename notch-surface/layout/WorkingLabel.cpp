#include "notch-surface/layout/WorkingLabel.h"

#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"
#include "platform/text/LineSeparators.h"
#include "platform/text/ZeroWidth.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace notch {

std::string workingLineText(const platform::Json& value) {
    if (!value.is_string()) return {};
    return std::string(platform::trimWhitespaceAndNewlines(value.get_ref<const std::string&>()));
}

platform::Font workingLabelFont(const Tokens& tokens) {
    if (tokens.workingGlyph == WorkingGlyph::corvane) return tokens.uiFont(14, platform::FontWeight::semibold);
    return tokens.interFont(14);
}

std::string workingLabel(const platform::Json& value, const Tokens& tokens, double maxWidth) {
    std::string line = workingLineText(value);
    if (line.empty()) return tokens.str("working", "Working\u2026");
    return middleTruncated(line, workingLabelFont(tokens), maxWidth);
}

namespace {

// The characters of a part first measured alone, before more of it.
constexpr std::size_t startCharacters = 128;

// How many candidates above the last one found to fit are tried as well.
// Shaping across the cut (joining forms, kerning with the ellipsis) can make a
// candidate narrower than one with fewer characters; the rule, stepping down
// from the longest, would answer such a one, and the few above catch it.
constexpr std::size_t candidatesAbove = 8;

// The search for the rule's candidate: the longest, stepping down one character
// at a time, that fits.
//
// A candidate keeps `kept` characters: the larger half from the start (the
// head), the rest from the end (the tail). It is as wide as its widest
// paragraph. Those wholly inside the head or the tail are the text's own, and
// the more the candidate keeps the more of them it holds; only the middle one,
// the head's last part, the ellipsis and the tail's first part, changes with
// each character. So the search first finds how many characters the text's own
// paragraphs allow, then, between line breaks, where the middle one fits: its
// width grows with the characters kept until a line break on either side
// changes it. A line break is any character at which the layout ends a line.
//
// Every text measured is cut of its zero-width runs, which leaves its width as
// it is: a line of them costs what its visible characters cost.
class MiddleSearch {
public:
    MiddleSearch(const std::string& text, const platform::Font& font, double maxWidth)
        : text_(text), font_(font), maxWidth_(maxWidth), runs_(text, platform::ZeroWidthRuns::Use::parts),
          ends_(platform::graphemeEnds(text)), n_(ends_.size()), breaks_(platform::lineSeparators(text)) {}

    TextMeasure::MiddleCut run() {
        // Kept whole when every paragraph fits.
        const std::size_t paragraphs = breaks_.size() + 1;
        std::size_t first = 0;
        while (first < paragraphs && !paragraphPasses(first)) ++first;
        if (first == paragraphs) return {};
        // A paragraph too wide may not lie whole in the head: the head ends
        // before its line break. Nor in the tail: the tail starts after the
        // line break before it. Only paragraphs after the line breaks the
        // longest tail reaches are read for that.
        std::size_t top = n_ - 1;
        if (first + 1 < paragraphs) top = std::min(top, 2 * graphemeAt(breaks_[first].start));
        const std::size_t reached = n_ - tailOf(n_ - 1);
        for (std::size_t last = paragraphs - 1; last >= first && last > 0 && graphemeAt(breaks_[last - 1].start) >= reached;
             --last) {
            if (last > first && !paragraphPasses(last)) continue;
            top = std::min(top, 2 * (n_ - graphemeAt(breaks_[last - 1].start) - 1) + 1);
            break;
        }
        return cutKeeping(middleFits(top));
    }

private:
    std::size_t startOf(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
    // The character that holds byte `byte`.
    std::size_t graphemeAt(std::size_t byte) const {
        return static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), byte) - ends_.begin());
    }
    static bool startsBefore(const platform::LineSeparator& separator, std::size_t byte) { return separator.start < byte; }
    static std::size_t headOf(std::size_t kept) { return kept - kept / 2; }
    static std::size_t tailOf(std::size_t kept) { return kept / 2; }

    double widthOf(std::string_view cut) const { return TextMeasure::width(std::string(cut), font_); }

    // Where a line of the text starts and ends, and the line breaks around it:
    // [breakFrom, from) and [to, breakTo), empty at the text's ends.
    struct Line {
        std::size_t breakFrom, from;
        std::size_t to, breakTo;
    };
    // `inner` between the line breaks around `line`. Measured with them, a line
    // is laid out as it is in the whole text: a paragraph with a break other
    // than a line feed in it is set as one, by the full layout. The layout
    // parts paragraphs at line feeds before anything else, so a line feed and
    // what lies beyond it are left out.
    std::string withBreaks(const Line& line, std::string_view inner) const {
        const std::string_view text(text_);
        std::string_view before = text.substr(line.breakFrom, line.from - line.breakFrom);
        std::string_view after = text.substr(line.to, line.breakTo - line.to);
        if (before.ends_with('\n')) before = {};
        if (after.ends_with('\n')) after.remove_suffix(1);
        std::string measured(before);
        measured += inner;
        measured += after;
        return measured;
    }

    // Whether text[from, to), one paragraph or part of one, of `count` characters
    // from character `firstChar`, passes a limit: read from its start (or its
    // end) in parts of twice as many characters each time, a part wider than
    // the width by an em already passes, and the whole when wider than
    // `wholeLimit`, measured with the line breaks of `line` around it. The
    // fewest characters of a part that pass the width and an em (halving
    // between the last two parts read), the whole when only it passes its own
    // limit, 0 when nothing passes.
    std::size_t passesAt(const Line& line, std::size_t from, std::size_t to, std::size_t firstChar, std::size_t count,
                         bool fromEnd, double wholeLimit) const {
        const double limit = maxWidth_ + font_.pointSize();
        auto partPasses = [&](std::size_t part) {
            const std::string cut =
                fromEnd ? runs_.cutOf(startOf(firstChar + count - part), to) : runs_.cutOf(from, startOf(firstChar + part));
            return widthOf(cut) > limit;
        };
        std::size_t below = 0;
        for (std::size_t part = startCharacters;; below = part, part *= 2) {
            const bool whole = part >= count;
            if (whole) part = count;
            if (part == 0) return 0;
            if (whole && !(TextMeasure::width(withBreaks(line, runs_.cutOf(from, to)), font_) > wholeLimit)) return 0;
            if (whole && wholeLimit < limit) return count;
            if (!whole && !partPasses(part)) continue;
            while (below + 1 < part) {
                const std::size_t middle = below + (part - below) / 2;
                if (partPasses(middle))
                    part = middle;
                else
                    below = middle;
            }
            return part;
        }
    }

    // Whether paragraph `index` of the text is wider than the width.
    bool paragraphPasses(std::size_t index) const {
        const std::size_t from = index == 0 ? 0 : breaks_[index - 1].end;
        const std::size_t to = index < breaks_.size() ? breaks_[index].start : text_.size();
        const std::size_t firstChar = from == 0 ? 0 : graphemeAt(from - 1) + 1;
        const std::size_t lastChar = to == text_.size() ? n_ : graphemeAt(to);
        const Line line{index == 0 ? 0 : breaks_[index - 1].start, from, to,
                        index < breaks_.size() ? breaks_[index].end : text_.size()};
        return passesAt(line, from, to, firstChar, lastChar - firstChar, false, maxWidth_) > 0;
    }

    // The middle paragraph of the candidate that keeps `kept`: where the head's
    // last part starts, as a byte and a character, and where the tail's first
    // part ends, as a byte and the character that holds that byte (the line
    // break, or none past the end).
    struct Middle {
        std::size_t headEnd, tailStart;
        std::size_t from, fromChar;
        std::size_t to, toChar;
        Line line; // from the head's line break to the tail's
    };
    Middle middleOf(std::size_t kept) const {
        Middle m;
        m.headEnd = startOf(headOf(kept));
        m.tailStart = startOf(n_ - tailOf(kept));
        // A line break is a character of its own: it lies wholly before a cut or wholly after it.
        auto before = std::lower_bound(breaks_.begin(), breaks_.end(), m.headEnd, startsBefore);
        m.from = before == breaks_.begin() ? 0 : (before - 1)->end;
        m.fromChar = m.from == 0 ? 0 : graphemeAt(m.from - 1) + 1;
        auto after = std::lower_bound(breaks_.begin(), breaks_.end(), m.tailStart, startsBefore);
        m.to = after == breaks_.end() ? text_.size() : after->start;
        m.toChar = after == breaks_.end() ? n_ : graphemeAt(m.to);
        m.line = {before == breaks_.begin() ? 0 : (before - 1)->start, m.from, m.to,
                  after == breaks_.end() ? text_.size() : after->end};
        return m;
    }

    double middleWidth(std::size_t kept) const {
        const Middle m = middleOf(kept);
        std::string middle(runs_.cutOf(m.from, m.headEnd));
        middle += "\u2026";
        middle += runs_.cutOf(m.tailStart, m.to);
        return TextMeasure::width(withBreaks(m.line, middle), font_);
    }
    bool fits(std::size_t kept) const { return middleWidth(kept) <= maxWidth_; }

    // `lowest`, the fewest characters kept with a middle paragraph, when it
    // fits, else the first of the few above it, at most `top`, that does; none
    // when none does. Shaping across the cut can make one narrower than the one
    // below it (a lam and alef joined where the ellipsis split them), by less
    // than an em.
    std::optional<std::size_t> firstFitting(std::size_t lowest, std::size_t top) const {
        const double width = middleWidth(lowest);
        if (width <= maxWidth_) return lowest;
        if (width > maxWidth_ + font_.pointSize()) return std::nullopt;
        for (std::size_t kept = lowest + 1; kept <= top && kept <= lowest + candidatesAbove; ++kept)
            if (fits(kept)) return kept;
        return std::nullopt;
    }

    // The most characters kept, at most `top`, whose middle paragraph fits; 0
    // (the ellipsis alone) when none does.
    std::size_t middleFits(std::size_t top) const {
        for (std::size_t kept = top;;) {
            const Middle m = middleOf(kept);
            const std::size_t head = headOf(kept), tail = tailOf(kept);
            // A head or tail part too wide alone leaves no room: candidates
            // keep less until it is shorter than its part that passed.
            if (std::size_t part =
                    passesAt(m.line, m.from, m.headEnd, m.fromChar, head - m.fromChar, false, maxWidth_ + font_.pointSize())) {
                const std::size_t below = 2 * (m.fromChar + part) - 2;
                if (below >= kept) return 0;
                kept = below;
                continue;
            }
            const std::size_t tailChars = m.toChar - (n_ - tail);
            if (std::size_t part =
                    passesAt(m.line, m.tailStart, m.to, n_ - tail, tailChars, true, maxWidth_ + font_.pointSize())) {
                const std::size_t below = 2 * (n_ - m.toChar + part) - 1;
                if (below >= kept) return 0;
                kept = below;
                continue;
            }
            // The fewest characters kept with the same middle paragraph.
            std::size_t lowest = 0;
            if (m.fromChar > 0) lowest = std::max(lowest, 2 * m.fromChar - 1);
            if (m.toChar < n_) lowest = std::max(lowest, 2 * (n_ - m.toChar));
            const std::optional<std::size_t> fit = firstFitting(lowest, kept);
            if (!fit) {
                if (lowest == 0) return 0;
                kept = lowest - 1;
                continue;
            }
            return longestFitting(*fit, kept);
        }
    }

    // The most characters kept between `fit`, which fits, and `top` that fits:
    // each tried candidate at most twice as long past `fit` as the last.
    std::size_t longestFitting(std::size_t fit, std::size_t top) const {
        const std::size_t lowest = fit;
        std::size_t over = top + 1;
        while (fit + 1 < over) {
            const std::size_t kept = over == top + 1 ? std::min(fit + (fit - lowest) + 1, top) : fit + (over - fit) / 2;
            if (fits(kept))
                fit = kept;
            else
                over = kept;
        }
        for (std::size_t kept = fit + 2; kept <= top && kept <= fit + 1 + candidatesAbove; ++kept)
            if (fits(kept)) fit = kept;
        return fit;
    }

    TextMeasure::MiddleCut cutKeeping(std::size_t kept) const {
        return {false, startOf(headOf(kept)), startOf(n_ - tailOf(kept))};
    }

    const std::string& text_;
    const platform::Font& font_;
    const double maxWidth_;
    const platform::ZeroWidthRuns runs_;
    const std::vector<std::size_t> ends_;
    const std::size_t n_;
    const std::vector<platform::LineSeparator> breaks_;
};

} // namespace

std::string middleTruncated(const std::string& text, const platform::Font& font, double maxWidth) {
    if (!(maxWidth > 0) || text.empty()) return text;
    const TextMeasure::MiddleCut cut = TextMeasure::middleCut(text, font, maxWidth, [&] {
        TextMeasure::Batch batch;
        return MiddleSearch(text, font, maxWidth).run();
    });
    if (cut.whole) return text;
    std::string shortened = text.substr(0, cut.headEnd);
    shortened += "\u2026";
    shortened += std::string_view(text).substr(cut.tailStart);
    return shortened;
}

} // namespace notch

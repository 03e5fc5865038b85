#include "notch-surface/layout/WorkingLabel.h"

#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"
#include "platform/text/ZeroWidth.h"

#include <algorithm>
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
// changes it.
//
// Every text measured is cut of its zero-width runs, which leaves its width as
// it is: a line of them costs what its visible characters cost.
class MiddleSearch {
public:
    MiddleSearch(const std::string& text, const platform::Font& font, double maxWidth)
        : text_(text), font_(font), maxWidth_(maxWidth), runs_(text), ends_(platform::graphemeEnds(text)), n_(ends_.size()) {
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) newlines_.push_back(at);
    }

    TextMeasure::MiddleCut run() {
        // Kept whole when every paragraph fits.
        const std::size_t paragraphs = newlines_.size() + 1;
        std::size_t first = 0;
        while (first < paragraphs && !paragraphPasses(first)) ++first;
        if (first == paragraphs) return {};
        // A paragraph too wide may not lie whole in the head: the head ends
        // before its line break. Nor in the tail: the tail starts after the
        // line break before it. Only paragraphs after the line breaks the
        // longest tail reaches are read for that.
        std::size_t top = n_ - 1;
        if (first + 1 < paragraphs) top = std::min(top, 2 * graphemeAt(newlines_[first]));
        const std::size_t reached = n_ - tailOf(n_ - 1);
        for (std::size_t last = paragraphs - 1; last >= first && last > 0 && graphemeAt(newlines_[last - 1]) >= reached; --last) {
            if (last > first && !paragraphPasses(last)) continue;
            top = std::min(top, 2 * (n_ - graphemeAt(newlines_[last - 1]) - 1) + 1);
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
    static std::size_t headOf(std::size_t kept) { return kept - kept / 2; }
    static std::size_t tailOf(std::size_t kept) { return kept / 2; }

    double widthOf(std::string_view cut) const { return TextMeasure::width(std::string(cut), font_); }

    // Whether text[from, to), one paragraph or part of one, of `count` characters
    // from character `firstChar`, passes a limit: read from its start (or its
    // end) in parts of twice as many characters each time, a part wider than
    // the width by an em already passes, and the whole when wider than
    // `wholeLimit`. The fewest characters of a part that pass the width and an
    // em (halving between the last two parts read), the whole when only it
    // passes its own limit, 0 when nothing passes.
    std::size_t passesAt(std::size_t from, std::size_t to, std::size_t firstChar, std::size_t count, bool fromEnd,
                         double wholeLimit) const {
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
            if (whole && !(widthOf(runs_.cutOf(from, to)) > wholeLimit)) return 0;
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
        const std::size_t from = index == 0 ? 0 : newlines_[index - 1] + 1;
        const std::size_t to = index < newlines_.size() ? newlines_[index] : text_.size();
        const std::size_t firstChar = from == 0 ? 0 : graphemeAt(from - 1) + 1;
        const std::size_t lastChar = to == text_.size() ? n_ : graphemeAt(to);
        return passesAt(from, to, firstChar, lastChar - firstChar, false, maxWidth_) > 0;
    }

    // The middle paragraph of the candidate that keeps `kept`: where the head's
    // last part starts, as a byte and a character, and where the tail's first
    // part ends, as a byte and the character that holds that byte (the line
    // break, or none past the end).
    struct Middle {
        std::size_t headEnd, tailStart;
        std::size_t from, fromChar;
        std::size_t to, toChar;
    };
    Middle middleOf(std::size_t kept) const {
        Middle m;
        m.headEnd = startOf(headOf(kept));
        m.tailStart = startOf(n_ - tailOf(kept));
        auto before = std::lower_bound(newlines_.begin(), newlines_.end(), m.headEnd);
        m.from = before == newlines_.begin() ? 0 : *(before - 1) + 1;
        m.fromChar = m.from == 0 ? 0 : graphemeAt(m.from - 1) + 1;
        auto after = std::lower_bound(newlines_.begin(), newlines_.end(), m.tailStart);
        m.to = after == newlines_.end() ? text_.size() : *after;
        m.toChar = after == newlines_.end() ? n_ : graphemeAt(m.to);
        return m;
    }

    bool fits(std::size_t kept) const {
        const Middle m = middleOf(kept);
        std::string middle(runs_.cutOf(m.from, m.headEnd));
        middle += "\u2026";
        middle += runs_.cutOf(m.tailStart, m.to);
        return TextMeasure::width(middle, font_) <= maxWidth_;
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
                    passesAt(m.from, m.headEnd, m.fromChar, head - m.fromChar, false, maxWidth_ + font_.pointSize())) {
                const std::size_t below = 2 * (m.fromChar + part) - 2;
                if (below >= kept) return 0;
                kept = below;
                continue;
            }
            const std::size_t tailChars = m.toChar - (n_ - tail);
            if (std::size_t part = passesAt(m.tailStart, m.to, n_ - tail, tailChars, true, maxWidth_ + font_.pointSize())) {
                const std::size_t below = 2 * (n_ - m.toChar + part) - 1;
                if (below >= kept) return 0;
                kept = below;
                continue;
            }
            // The fewest characters kept with the same middle paragraph.
            std::size_t lowest = 0;
            if (m.fromChar > 0) lowest = std::max(lowest, 2 * m.fromChar - 1);
            if (m.toChar < n_) lowest = std::max(lowest, 2 * (n_ - m.toChar));
            if (!fits(lowest)) {
                if (lowest == 0) return 0;
                kept = lowest - 1;
                continue;
            }
            return longestFitting(lowest, kept);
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
    std::vector<std::size_t> newlines_;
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

#include "notch-surface/layout/WorkingLabel.h"

#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"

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

// The characters of a text's start first measured alone, before the whole.
constexpr std::size_t startCharacters = 128;

// Whether the text fits `maxWidth` whole. A long one is measured whole only
// when its start, of twice as many characters each time, fits with an em to
// spare: one whose start is wider does not fit, and shaping a line near the
// line cap costs much more than reading it.
bool fitsWhole(const std::string& text, const platform::Font& font, double maxWidth) {
    for (std::size_t count = startCharacters;; count *= 2) {
        const std::string_view start = platform::graphemePrefix(text, count);
        if (start.size() == text.size()) return TextMeasure::width(text, font) <= maxWidth;
        if (TextMeasure::width(std::string(start), font) > maxWidth + font.pointSize()) return false;
    }
}

// How many candidates above the last one found to fit are tried as well.
// Shaping across the cut (joining forms, kerning with the ellipsis) can make a
// candidate narrower than one with fewer characters; the rule, stepping down
// from the longest, would answer such a one, and the few above catch it.
constexpr std::size_t candidatesAbove = 8;

// The rule's candidate that keeps `kept` of the characters whose ends are
// `ends`: the larger half from the start, the rest from the end.
std::string candidateKeeping(const std::string& text, const std::vector<std::size_t>& ends, std::size_t kept) {
    const std::size_t n = ends.size(), head = kept - kept / 2, tail = kept / 2;
    auto startOf = [&](std::size_t index) { return index == 0 ? std::size_t{0} : ends[index - 1]; };
    std::string candidate = text.substr(0, startOf(head));
    candidate += "\u2026";
    candidate += text.substr(startOf(n - tail));
    return candidate;
}

} // namespace

// Stepping down one character at a time answers the longest candidate that
// fits. Widths grow with the characters kept, so that one is found by doubling
// the candidate from the ellipsis alone until one is too wide, then halving
// between the last that fit and it: each candidate measured is at most twice
// as long as the answer, and a long text costs no more than finding its
// characters.
std::string middleTruncated(const std::string& text, const platform::Font& font, double maxWidth) {
    if (!(maxWidth > 0)) return text;
    if (fitsWhole(text, font, maxWidth)) return text;
    const std::vector<std::size_t> ends = platform::graphemeEnds(text);
    const std::size_t n = ends.size();
    auto fits = [&](std::size_t kept) { return TextMeasure::width(candidateKeeping(text, ends, kept), font) <= maxWidth; };
    // `fit` keeps characters and fits (none: the ellipsis alone, the answer
    // when nothing fits); `over` keeps more and does not (all: the text).
    std::size_t fit = 0, over = n;
    while (fit + 1 < over) {
        const std::size_t kept = over == n ? std::min(2 * fit + 1, n - 1) : fit + (over - fit) / 2;
        if (fits(kept))
            fit = kept;
        else
            over = kept;
    }
    for (std::size_t kept = fit + 2; kept < n && kept <= fit + 1 + candidatesAbove; ++kept)
        if (fits(kept)) fit = kept;
    return candidateKeeping(text, ends, fit);
}

} // namespace notch

#include "notch-surface/layout/WorkingLabel.h"

#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"

namespace notch {
namespace {

std::string middleCut(const std::string& text, std::size_t count, std::size_t keep)
{
    std::size_t head = (keep + 1) / 2, tail = keep / 2;
    std::string out(platform::graphemePrefix(text, head));
    out += "\u2026";
    out += text.substr(platform::graphemePrefix(text, count - tail).size());
    return out;
}

} // namespace

std::string workingLineText(const platform::Json& value)
{
    if (!value.is_string()) return {};
    return std::string(platform::trimWhitespaceAndNewlines(value.get_ref<const std::string&>()));
}

platform::Font workingLabelFont(const Tokens& tokens)
{
    if (tokens.workingGlyph == WorkingGlyph::corvane) return tokens.uiFont(14, platform::FontWeight::semibold);
    return tokens.interFont(14);
}

std::string workingLabel(const platform::Json& value, const Tokens& tokens, double maxWidth)
{
    std::string line = workingLineText(value);
    if (line.empty()) return tokens.str("working", "Working\u2026");
    platform::Font font = workingLabelFont(tokens);
    if (TextMeasure::width(line, font) <= maxWidth) return line;
    // The most characters that still fit around the ellipsis, found by bisection.
    std::size_t count = platform::graphemeCount(line);
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (TextMeasure::width(middleCut(line, count, mid), font) <= maxWidth) lo = mid;
        else hi = mid - 1;
    }
    return middleCut(line, count, lo);
}

} // namespace notch

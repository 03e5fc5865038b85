#include "notch-surface/layout/WorkingLabel.h"

#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"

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

std::string middleTruncated(const std::string& text, const platform::Font& font, double maxWidth) {
    if (!(maxWidth > 0)) return text;
    if (TextMeasure::width(text, font) <= maxWidth) return text;
    std::vector<std::size_t> ends = platform::graphemeEnds(text);
    std::size_t n = ends.size();
    std::size_t head = n - n / 2, tail = n - head;
    auto startOf = [&](std::size_t index) { return index == 0 ? std::size_t{0} : ends[index - 1]; };
    while (head > 0 || tail > 0) {
        if (tail < head)
            --head;
        else
            --tail;
        std::string candidate = text.substr(0, startOf(head));
        candidate += "\u2026";
        candidate += text.substr(startOf(n - tail));
        if (TextMeasure::width(candidate, font) <= maxWidth) return candidate;
    }
    return "\u2026";
}

} // namespace notch

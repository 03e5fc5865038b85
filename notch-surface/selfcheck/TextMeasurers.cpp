/*
 * Renders markdown to attributed text, picks a run out of it by optical size, and measures fonts
 * and laid-out lines. The functions keep no state, and the two layout measurements build a fresh
 * text layout on each call. Missing input comes back as nullopt, false or 0, so a 0 here can mean
 * that there was nothing to measure.
 */
#include "notch-surface/selfcheck/TextMeasurers.h"

#include "notch-surface/selfcheck/MarkdownInspectors.h"

#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/text/TextLayout.h"

namespace notch::selfcheck {
namespace {

std::optional<double> opticalSizeOf(const platform::Font& font) { return fontAxis(font, MDStyle::opszAxisTag); }

} // namespace

platform::AttributedString brandMD(const Tokens& typeTokens, const std::string& markdown) {
    return markdownAttributed(markdown, typeTokens, typeTokens.serifFont(brandSerifSize), typeTokens.serifText, true, false);
}

std::optional<platform::Font> brandBoldRun(const platform::AttributedString& text) {
    for (const auto& run : text.runs()) {
        if (!run.attributes.font) continue;
        // A font that reports no optical size is passed over, as is a run without a font above;
        // the bound is inclusive.
        if (auto size = opticalSizeOf(*run.attributes.font); size && *size <= opticalBoldSize) return run.attributes.font;
    }
    return std::nullopt;
}

std::optional<double> opticalSize(const std::optional<platform::Font>& font) {
    return font ? opticalSizeOf(*font) : std::nullopt;
}

bool trimmedBoldIsShorter(const std::optional<platform::Font>& bold, const platform::Font& body) {
    return bold && Leading::naturalBox(*bold) < Leading::naturalBox(body);
}

double firstFragmentHeight(const platform::AttributedString& text, double width) {
    if (text.empty()) return 0;
    const platform::TextLayout layout(text, width);
    const auto& lines = layout.lineFragments();
    return lines.empty() ? 0 : lines.front().rect.height;
}

double measuredLineAdvance(const platform::AttributedString& text, double width) {
    if (text.empty()) return 0;
    const platform::TextLayout layout(text, width);
    const auto& lines = layout.lineFragments();
    if (lines.size() < 2) return 0;
    // With n fragments there are n - 1 gaps: tops at 0, 20 and 42 give 42 / 2 = 21. The size test
    // above keeps the divisor from being 0.
    return (lines.back().rect.minY() - lines.front().rect.minY()) / static_cast<double>(lines.size() - 1);
}

} // namespace notch::selfcheck

/*
 * Builds styled strings, measures them and adds links to them. Linking comes last: linkified
 * copies a finished string and passes each detected match through markDetectedLink, which applies
 * the scheme rule.
 */
#include "notch-surface/wire/TextBuild.h"

#include "platform/core/Text.h"
#include "platform/text/LinkDetector.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace notch {

platform::AttributedString attributed(const std::string& text, const platform::Font& font, const platform::Color& color,
                                      double leading) {
    platform::TextAttributes a;
    a.font = font;
    a.foreground = color;
    platform::ParagraphStyle style;
    style.lineBreakMode = platform::LineBreakMode::wordWrapping;
    // A negative leading counts as 0, so it cannot pull lines together.
    style.lineSpacing = std::max(leading, 0.0);
    a.paragraphStyle = style;
    return platform::AttributedString(text, a);
}

double measuredHeight(const platform::AttributedString& text, double width) {
    // The negated test gives 0 for a NaN width too.
    if (text.empty() || !(width > 4)) return 0;
    // Rounded up so that the last line is not cut by a fraction: 33.2 becomes 34.
    return std::ceil(platform::TextLayout::measure(text, width).height);
}

bool detectedLinkAllowed(const std::string& scheme) {
    // Lowercased first, so "HTTPS" passes too; "mailto" does not.
    std::string lower = platform::lowercased(scheme);
    return lower == "http" || lower == "https";
}

void markDetectedLink(platform::AttributedString& text, const platform::LinkMatch& match) {
    if (match.url.empty() || !detectedLinkAllowed(match.scheme)) return;
    // Sets the link alone, so font and colour stay as they were.
    text.modifyAttributes(match.range, [&](platform::TextAttributes& a) { a.link = match.url; });
}

platform::AttributedString linkified(const platform::AttributedString& text) {
    platform::AttributedString copy = text;
    for (const auto& match : platform::detectLinks(text.string())) markDetectedLink(copy, match);
    return copy;
}

} // namespace notch

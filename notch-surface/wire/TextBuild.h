#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/LinkDetector.h"

#include <string>

namespace notch {

// The one text builder and text measure that layout and controls share, so
// both measure exactly the strings that are shown.

// The whole text in one font and colour, word-wrapped, with `leading` (≥ 0) between lines.
platform::AttributedString attributed(const std::string& text, const platform::Font& font, const platform::Color& color,
                                      double leading);
// ⌈height⌉ of the text laid out in `width`; 0 for empty text or a width of 4 or less.
double measuredHeight(const platform::AttributedString& text, double width);
// Links one detected match, when it is a web address (http or https).
void markDetectedLink(platform::AttributedString& text, const platform::LinkMatch& match);
// A copy with a link on every web address (http and https) the link detector finds.
platform::AttributedString linkified(const platform::AttributedString& text);
// Whether a detected link may become clickable: only http and https.
bool detectedLinkAllowed(const std::string& scheme);

} // namespace notch

#pragma once

#include "platform/text/Font.h"

namespace notch::Leading {

// Line heights in ems.
inline constexpr double replyEm = 1.35;
inline constexpr double bubbleEm = 1.3;

// The default line height of the font, as the text layout sets it.
double naturalBox(const platform::Font& font);
// The extra line spacing that makes a line `em` × point size tall, snapped to
// device pixels, never negative.
double toReach(double em, const platform::Font& font);
double reply(const platform::Font& font);
double bubble(const platform::Font& font);

} // namespace notch::Leading

#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"

#include <string>

// One line of text in exactly a font and a colour, as the notch view draws it.
namespace notch::DrawnText {

// The line's size; zero for empty text or a font whose size is not a finite positive number.
platform::Size size(const std::string& text, const platform::Font& font);
// Draws the line with its top-left corner at `origin`.
void draw(platform::GraphicsContext& context, const std::string& text, const platform::Font& font, const platform::Color& color,
          platform::Point origin);
// Draws the line centred in `rect`.
void drawCentred(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                 const platform::Color& color, const platform::Rect& rect);

// The text cut at its end, with an ellipsis, until it fits `width`; the text
// itself when it fits, "…" when nothing else does.
std::string tailTruncated(const std::string& text, const platform::Font& font, double width);

} // namespace notch::DrawnText

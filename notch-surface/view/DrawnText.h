#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"

#include <optional>

#include <string>

// One line of text in exactly a font and a colour, as the notch view draws it.
namespace notch::DrawnText {

// The line's size; zero for empty text or a font whose size is not a finite positive number.
platform::Size size(const std::string& text, const platform::Font& font);
// Draws the line with its top-left corner at `origin`.
void draw(platform::GraphicsContext& context, const std::string& text, const platform::Font& font, const platform::Color& color,
          platform::Point origin);
// The laid-out line `draw` draws, for a caller that keeps it; without a
// colour its text takes the ink it is drawn in. Only for drawable lines: text
// that is not empty in a font of a finite positive size.
platform::TextLayout layout(const std::string& text, const platform::Font& font, const std::optional<platform::Color>& color);
bool drawable(const std::string& text, const platform::Font& font);
// Draws the line centred in `rect`.
void drawCentred(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                 const platform::Color& color, const platform::Rect& rect);

// The text cut at its end, with an ellipsis, until it fits `width`; the text
// itself when it fits, "…" when nothing else does.
std::string tailTruncated(const std::string& text, const platform::Font& font, double width);

} // namespace notch::DrawnText

#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"

#include <functional>
#include <string>

// Text measuring for the layout. Measuring through the text system dominates a
// relayout, so both measures keep a main-thread memo, bounded by its entries and
// by its keys' bytes: the same string in the same font (and width and leading)
// is measured once.
namespace notch::TextMeasure {

// The width of the text set on one line in the font alone; 0 for empty text.
double width(const std::string& text, const platform::Font& font);
// The same, measured by `measure` on a miss: a caller that lays the text out
// anyway (with attributes that do not change its width) gives its width here.
double width(const std::string& text, const platform::Font& font, const std::function<double()>& measure);
// The same with `kern` points after every character.
double kernedWidth(const std::string& text, const platform::Font& font, double kern);
// ⌈height⌉ of the text wrapped at `width` (the shared text builder's height), 0 for
// empty text or a width of 4 or less.
double wrappedHeight(const std::string& text, const platform::Font& font, double width, double leading = 0);
// Empties both memos.
void reset();

} // namespace notch::TextMeasure

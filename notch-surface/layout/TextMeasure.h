#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"

#include <cstddef>
#include <functional>
#include <string>

// Text measuring for the layout. Measuring through the text system dominates a
// relayout, so both measures keep a main-thread memo, bounded by its entries and
// by its keys' bytes: the same string in the same font (and width and leading)
// is measured once.
namespace notch::TextMeasure {

// The width of the text set on one line in the font alone; 0 for empty text.
// A text is measured with its long runs of invisible characters cut short
// (platform/text/ZeroWidth.h): it is as wide, and costs its few distinct ones.
double width(const std::string& text, const platform::Font& font);
// The same, measured by `measure` on a miss: a caller that lays the text out
// anyway (with attributes that do not change its width) gives its width here.
double width(const std::string& text, const platform::Font& font, const std::function<double()>& measure);
// The same with `kern` points after every character.
double kernedWidth(const std::string& text, const platform::Font& font, double kern);
// ⌈height⌉ of the text wrapped at `width` (the shared text builder's height), 0 for
// empty text or a width of 4 or less.
double wrappedHeight(const std::string& text, const platform::Font& font, double width, double leading = 0);
// Where a text shortened in the middle to a width keeps its start, up to
// `headEnd`, and takes it up again, from `tailStart`, both in bytes; the whole
// text when `whole`.
struct MiddleCut {
    bool whole = true;
    std::size_t headEnd = 0;
    std::size_t tailStart = 0;
};
// The cut of the text in the font to `maxWidth`, remembered by all three: made
// by `make` on a miss. A line shown again and again is shortened once.
MiddleCut middleCut(const std::string& text, const platform::Font& font, double maxWidth, const std::function<MiddleCut()>& make);

// While one lives, the width memo is never emptied: a search that measures
// many texts keeps all it measured until it ends, and finds room for them when
// it begins. Main thread only.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

// Empties the memos.
void reset();

} // namespace notch::TextMeasure

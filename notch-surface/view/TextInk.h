#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/TextAttributes.h"
#include "platform/ui/TextView.h"

namespace notch {

// How the surface's text views show a selection and an input method's marked
// text in the ink of the text around them. The alphas replace the ink's own.
struct TextInk {
    static constexpr double selectionWash = 0.22;
    static constexpr double markedUnderline = 0.45;

    static platform::TextAttributes selected(const platform::Color& ink);
    static platform::TextAttributes marked(const platform::Color& ink);
    static void apply(platform::TextView& textView, const platform::Color& ink);
};

} // namespace notch

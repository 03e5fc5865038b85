/*
 * Derives a selection background and a marked-text underline from one ink. The colours are worked
 * out at the call, so a text view needs apply again when its ink changes.
 */
#include "notch-surface/view/TextInk.h"

namespace notch {

platform::TextAttributes TextInk::selected(const platform::Color& ink) {
    platform::TextAttributes attributes;
    attributes.background = ink.withAlpha(selectionWash);
    return attributes;
}

platform::TextAttributes TextInk::marked(const platform::Color& ink) {
    platform::TextAttributes attributes;
    attributes.underline = platform::UnderlineStyle::single;
    attributes.underlineColor = ink.withAlpha(markedUnderline);
    return attributes;
}

void TextInk::apply(platform::TextView& textView, const platform::Color& ink) {
    textView.selectedTextAttributes = selected(ink);
    textView.markedTextAttributes = marked(ink);
}

} // namespace notch

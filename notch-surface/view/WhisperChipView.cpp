/*
 * Measures and paints a one-line chip whose text is shortened to fit between its side paddings.
 * The static size and draw share the same paddings, so a chip given its measured size has room for
 * its text.
 */
#include "notch-surface/view/WhisperChipView.h"

#include "notch-surface/view/DrawnText.h"

#include <algorithm>
#include <cmath>

namespace notch {

WhisperChipView::WhisperChipView(const platform::Rect& frame)
    : platform::View(frame), font_(platform::Font::system(10.5, platform::FontWeight::medium)) {
    setAccessibilityElement(false);
}

platform::Size WhisperChipView::size(const std::string& text, const platform::Font& font, double maxW) {
    platform::Size measured = DrawnText::size(text, font);
    // Text 40.2 wide needs 41 + 14 = 55, or 50 when maxW is 50. The outer max turns a negative
    // maxW into 0.
    double width = std::max(0.0, std::min(std::ceil(measured.width) + 2 * padX, maxW));
    return {width, std::ceil(measured.height) + 2 * padY};
}

void WhisperChipView::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay(true);
}

void WhisperChipView::setFont(platform::Font font) {
    font_ = std::move(font);
    setNeedsDisplay(true);
}

void WhisperChipView::setInk(platform::Color ink) {
    ink_ = ink;
    setNeedsDisplay(true);
}

void WhisperChipView::setFill(platform::Color fill) {
    fill_ = fill;
    setNeedsDisplay(true);
}

void WhisperChipView::draw(platform::GraphicsContext& g, const platform::Rect&) {
    platform::Rect b = bounds();
    platform::Path chip;
    chip.addRoundedRect(b, radius);
    g.fill(chip, fill_);
    // A chip narrower than its two paddings leaves no width for text and shows the fill alone.
    double width = std::max(0.0, b.width - 2 * padX);
    std::string line = DrawnText::tailTruncated(text_, font_, width);
    double height = std::ceil(DrawnText::size(line, font_).height);
    g.save();
    // Keeps ink that reaches past the measured width out of the side paddings.
    g.clipToRect({padX, b.y, width, b.height});
    DrawnText::draw(g, line, font_, ink_, {padX, (b.height - height) * 0.5});
    g.restore();
}

} // namespace notch

#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/View.h"

#include <string>

namespace notch {

// A short note beside the compose or draft field, on a rounded fill. Clicks pass through it.
class WhisperChipView : public platform::View {
public:
    static constexpr double padX = 7;
    static constexpr double padY = 3;
    static constexpr double radius = 6;

    explicit WhisperChipView(const platform::Rect& frame = {});

    // The size a chip needs for the text, at most `maxW` wide and never below 0.
    static platform::Size size(const std::string& text, const platform::Font& font, double maxW);

    const std::string& text() const { return text_; }
    const platform::Font& font() const { return font_; }
    const platform::Color& ink() const { return ink_; }
    const platform::Color& fill() const { return fill_; }
    // Each redraws the chip; the text only when it changes.
    void setText(std::string text);
    void setFont(platform::Font font);
    void setInk(platform::Color ink);
    void setFill(platform::Color fill);

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

private:
    std::string text_;
    platform::Font font_;
    platform::Color ink_ = platform::Color::white();
    platform::Color fill_ = platform::Color::black();
};

} // namespace notch

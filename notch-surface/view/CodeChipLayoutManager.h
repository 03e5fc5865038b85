#pragma once

#include "platform/text/LayoutManager.h"

namespace notch {

// Paints the rendered markdown's code the way the notch shows it: one rounded
// card around each whole code block, a rounded chip per line around inline
// code. Every other background is filled plainly.
class CodeChipLayoutManager : public platform::LayoutManager {
public:
    static constexpr double spanPadX = 3.5;
    static constexpr double spanInsetY = 1.5;
    static constexpr double spanRadius = 5;
    static constexpr double blockRadius = 12;
    static constexpr double blockPadX = 2;
    static constexpr double blockPadY = 3;

    // Where the text's top-left corner was in the last background pass.
    platform::Point containerOrigin{0, 0};

    void drawBackground(platform::GraphicsContext& context, const platform::TextLayout& layout,
                        const platform::AttributedString& text, platform::Point origin) override;
    void fillBackgroundRects(platform::GraphicsContext& context, const std::vector<platform::Rect>& rects,
                             platform::TextRange range, const platform::Color& color) override;

private:
    // The card of the code block holding `location`, before its padding.
    platform::Rect blockBox(const std::vector<platform::Rect>& rects, std::size_t location) const;
};

} // namespace notch

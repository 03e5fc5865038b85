#pragma once

#include <array>
#include <string>

namespace hands {

// Colours as red, green, blue in 0 ... 255.
using CursorRgb = std::array<double, 3>;

// What the overlay pointer looks like.
struct VeskCursorLook {
    CursorRgb fill;
    CursorRgb highlight;
    std::string label;
    double fade = 0;

    // The look every overlay uses.
    static VeskCursorLook vesk();
    // The fill lightened towards white: the colour of the motion glow and the click ring.
    CursorRgb effect() const;
};

} // namespace hands

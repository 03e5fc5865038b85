#pragma once

namespace platform {

// Vertical metrics of a font at its size, in points. `descender` is negative
// (below the baseline); the default line height is ascender − descender + leading.
struct FontMetrics {
    double ascender = 0;
    double descender = 0;
    double leading = 0;
    double xHeight = 0;
    double capHeight = 0;
    // Height of the box that holds every glyph of the font.
    double boundingHeight = 0;
};

} // namespace platform

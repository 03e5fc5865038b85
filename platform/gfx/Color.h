#pragma once

#include <optional>
#include <string>

namespace platform {

// An sRGB colour with straight (not premultiplied) alpha, components 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color grey(double white, double a = 1) { return {white, white, white, a}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    // Each component moved `fraction` of the way toward `other` (alpha too);
    // nullopt when the fraction is not a finite number.
    std::optional<Color> blended(double fraction, const Color& other) const;
    // `other` painted over this colour with source-over compositing.
    Color composited(const Color& over) const;
    // A stable text naming the colour, for cache keys: equal colours give equal texts.
    std::string description() const;

    bool operator==(const Color&) const = default;
};

} // namespace platform

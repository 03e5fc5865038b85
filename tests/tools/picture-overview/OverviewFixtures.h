/*
 * Makes one-colour PNG data as input for the picture tests and finds a colour again in a drawn
 * bitmap, so that a test can tell where a picture landed and how large it is.
 */
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vesk::test {

// The PNG data of a picture of one colour.
inline std::string solidPng(int width, int height, const platform::Color& color) {
    platform::Bitmap bitmap(width, height);
    platform::GraphicsContext context(bitmap);
    context.fillRect({0, 0, double(width), double(height)}, color);
    return bitmap.pngData().value();
}

// Each channel, alpha included, may differ by less than 0.02, about five steps of an 8-bit
// channel, which leaves room for rounding.
inline bool near(const platform::Color& a, const platform::Color& b) {
    auto close = [](double x, double y) { return x - y < 0.02 && y - x < 0.02; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue) && close(a.alpha, b.alpha);
}

// The smallest rectangle of pixels of `color` in the bitmap; none when no pixel has it.
inline std::optional<platform::Rect> boundsOf(const platform::Bitmap& bitmap, const platform::Color& color) {
    // The edges start inside out, so the first match sets all four. They are inclusive, hence the
    // + 1 below: columns 3 to 5 are 3 wide.
    int left = bitmap.width(), top = bitmap.height(), right = -1, bottom = -1;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (near(bitmap.pixel(x, y), color)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    return platform::Rect{double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

} // namespace vesk::test

#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Rect.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace vesk::test {

// Ink where a scene picture should show only its backdrop: the desktop top
// behind the panel is the same colour all along each row but for the black
// camera housing, so a pixel outside the panel's rectangle, the shoulders its
// top corners flare out into, and the housing (each grown by `slack` points for
// edges and soft shadows) that differs from
// its row's first pixel is something drawn past the panel, such as text run
// off its edge. The first such pixel in points and how many there are.
struct StrayInk {
    double x = 0;
    double y = 0;
    int pixels = 0;
    std::string where() const {
        return std::to_string(pixels) + " pixels, the first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
};

inline std::optional<StrayInk> strayInk(const platform::Bitmap& picture, const platform::Rect& panel,
                                        const platform::Rect& housing, double scale, double slack = 3) {
    auto grown = [slack](const platform::Rect& r) {
        return platform::Rect{r.x - slack, r.y - slack, r.width + 2 * slack, r.height + 2 * slack};
    };
    constexpr double shoulder = 10;
    const platform::Rect keep[] = {grown(panel), grown(housing), {panel.x - shoulder, 0, panel.width + 2 * shoulder, shoulder}};
    auto kept = [&](double x, double y) {
        return std::any_of(std::begin(keep), std::end(keep), [&](const platform::Rect& r) {
            return x >= r.minX() && x <= r.maxX() && y >= r.minY() && y <= r.maxY();
        });
    };
    auto differs = [](const platform::Color& a, const platform::Color& b) {
        constexpr double tolerance = 6.0 / 255;
        return std::fabs(a.red - b.red) > tolerance || std::fabs(a.green - b.green) > tolerance ||
               std::fabs(a.blue - b.blue) > tolerance || std::fabs(a.alpha - b.alpha) > tolerance;
    };
    std::optional<StrayInk> found;
    for (int py = 0; py < picture.height(); ++py) {
        const double y = (py + 0.5) / scale;
        std::optional<platform::Color> backdrop;
        for (int px = 0; px < picture.width(); ++px) {
            const double x = (px + 0.5) / scale;
            if (kept(x, y)) continue;
            const platform::Color here = picture.pixel(px, py);
            if (!backdrop) backdrop = here;
            if (!differs(here, *backdrop)) continue;
            if (!found) found = StrayInk{x, y, 0};
            ++found->pixels;
        }
    }
    return found;
}

} // namespace vesk::test

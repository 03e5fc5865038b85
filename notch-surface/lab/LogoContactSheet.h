#pragma once

#include "notch-surface/companion/VeskMotionAsset.h"
#include "platform/core/Json.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"

#include <cstddef>
#include <vector>

namespace notch {

// A contact sheet of the logo at a list of moments: a black band drawn for a
// dark surface over a white band drawn for a light one, each moment a column of
// a large logo with a small one centred under it. Points, y down; ten columns
// fill the width, later ones fall outside it.
struct LogoContactSheet {
    static constexpr platform::Size size = {1280, 336};
    static constexpr double bandHeight = 168;
    static constexpr double columnWidth = 128;

    // The band of the dark surface (0) or of the light one (1).
    static platform::Rect band(int light);
    static platform::Rect largeRect(std::size_t column, int light);
    static platform::Rect smallRect(std::size_t column, int light);

    static void paint(platform::GraphicsContext& context, const VeskMotionAsset& logo, const std::vector<double>& moments);
};

// Points as a list of [x, y] pairs, in order.
platform::Json pointPairs(const std::vector<platform::Point>& points);

} // namespace notch

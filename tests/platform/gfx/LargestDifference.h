#pragma once

#include "platform/gfx/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace platform::test {

// The largest difference in any premultiplied channel of any pixel of two
// bitmaps of one size.
inline int largestDifference(const Bitmap& a, const Bitmap& b) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const unsigned char* pa = cairo_image_surface_get_data(a.surface());
    const unsigned char* pb = cairo_image_surface_get_data(b.surface());
    int stride = cairo_image_surface_get_stride(a.surface());
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x) worst = std::max(worst, std::abs(pa[y * stride + x] - pb[y * stride + x]));
    return worst;
}

} // namespace platform::test

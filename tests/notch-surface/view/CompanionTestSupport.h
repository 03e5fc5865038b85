#pragma once

#include "ViewTestSupport.h"

#include <algorithm>

namespace notch::test {

// The strongest alpha painted inside a rectangle given in points (the canvas is at scale 2).
inline int maxAlpha(const platform::Bitmap& bitmap, const platform::Rect& rect) {
    int best = 0;
    for (int y = std::max(0, int(rect.minY() * 2)); y < std::min(bitmap.height(), int(rect.maxY() * 2)); ++y)
        for (int x = std::max(0, int(rect.minX() * 2)); x < std::min(bitmap.width(), int(rect.maxX() * 2)); ++x)
            best = std::max(best, int(std::lround(bitmap.pixel(x, y).alpha * 255)));
    return best;
}

// The painted pixels' bounds inside a rectangle, in points; empty when nothing is painted there.
inline platform::Rect inkIn(const platform::Bitmap& bitmap, const platform::Rect& rect, double minAlpha = 0) {
    int minX = bitmap.width(), minY = bitmap.height(), maxX = -1, maxY = -1;
    for (int y = std::max(0, int(rect.minY() * 2)); y < std::min(bitmap.height(), int(rect.maxY() * 2)); ++y)
        for (int x = std::max(0, int(rect.minX() * 2)); x < std::min(bitmap.width(), int(rect.maxX() * 2)); ++x)
            if (bitmap.pixel(x, y).alpha > minAlpha)
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (maxX < 0) return {};
    return {minX / 2.0, minY / 2.0, (maxX - minX + 1) / 2.0, (maxY - minY + 1) / 2.0};
}

// A companion notch view on a transparent canvas: every pixel painted is the renderer's.
inline std::shared_ptr<NotchView> companionView(double width, double height) {
    auto view = std::make_shared<NotchView>(platform::Rect{0, 0, width, height});
    view->cmpNowMs = [] { return 1.0e12; };
    view->mediaNow = [] { return 0.0; };
    return view;
}

} // namespace notch::test

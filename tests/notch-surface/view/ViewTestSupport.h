#pragma once

#include "notch-surface/companion/VeskMotionAsset.h"
#include "notch-surface/view/NotchView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/ViewRendering.h"

#include <cmath>
#include <memory>
#include <vector>

namespace notch::test {

// A motion asset that records what it was asked to draw.
struct SpyAsset : VeskMotionAsset {
    struct Call {
        platform::Rect rect;
        double alpha;
        std::optional<double> time;
        bool light;
    };
    mutable std::vector<Call> calls;
    void draw(platform::GraphicsContext&, const platform::Rect& rect, double alpha, std::optional<double> time,
              bool lightSurface) const override {
        calls.push_back({rect, alpha, time, lightSurface});
    }
};

// A notch view of the given size whose whole bounds are its shape, shown, on solid black.
inline std::shared_ptr<NotchView> shownView(double width, double height) {
    auto view = std::make_shared<NotchView>(platform::Rect{0, 0, width, height});
    view->shapePath.addRect(view->bounds());
    view->surfaceAlpha = 1;
    view->tokens.material = NotchMaterial::solid;
    view->material = NotchMaterial::solid;
    view->mediaNow = [] { return 0.0; };
    view->wavePhaseBase = 0;
    return view;
}

// The pixel under a point of the view, rendered at scale 2.
inline platform::Color pixelAt(const platform::Bitmap& bitmap, double x, double y) {
    return bitmap.pixel(static_cast<int>(std::floor(x * 2)), static_cast<int>(std::floor(y * 2)));
}

inline bool sameBytes(const platform::Bitmap& a, const platform::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

inline bool isClear(const platform::Bitmap& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).alpha != 0) return false;
    return true;
}

// A bitmap and a context at scale 2 for drawing one renderer alone.
struct Canvas {
    platform::Bitmap bitmap;
    platform::GraphicsContext context;
    Canvas(int width, int height) : bitmap(width * 2, height * 2), context(bitmap, 2) {}
};

} // namespace notch::test

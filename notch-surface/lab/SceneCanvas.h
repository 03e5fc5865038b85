#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include <optional>

namespace notch {

// The canvas of a scene picture, in points and in pixels at two pixels a point.
struct SceneCanvas {
    static constexpr double scale = 2;
    static constexpr double marginBelow = 22;
    static constexpr double shortest = 84;
    static constexpr double menuBandHeight = 24;
    static constexpr double housingCorner = 8;

    double ptW = 1;
    double ptH = 1;
    int pxW = 2;
    int pxH = 2;

    // The canvas of a window: its width (at least one point), and the bar or the
    // notch, whichever is taller, plus a margin below, at least `shortest` points
    // and never taller than the window.
    static SceneCanvas of(platform::Size window, double barHeight, double notchHeight);
    // A canvas `width` by `height` points; none when either side gives no whole
    // pixel or more pixels than a bitmap side holds.
    static std::optional<SceneCanvas> sized(double width, double height);
};

// Points to pixels at the canvas scale, halves away from zero; none when not
// finite or beyond a bitmap's side.
std::optional<int> canvasPixels(double points);

// The black camera housing hanging from the top edge at `notch`'s x, width and
// height, its lower corners rounded; y down.
platform::Path housingPath(const platform::Rect& notch);

// The imitation of a desktop's top that every scene is laid over: a blue
// gradient, the translucent menu-bar band and the black camera housing with
// rounded lower corners hanging from the top edge at `notch`'s x, width and
// height. The context is in canvas points, y down.
void paintSceneBackdrop(platform::GraphicsContext& context, double width, double height, const platform::Rect& notch);

} // namespace notch

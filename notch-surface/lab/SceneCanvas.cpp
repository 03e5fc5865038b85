/*
 * Turns sizes in points into a picture's pixel dimensions and paints the imitation desktop behind
 * a scene. Both factories go through `canvasPixels` but treat its failure differently: `sized`
 * gives no canvas, while `of` still returns one, with 0 for the failing pixel side.
 */
#include "notch-surface/lab/SceneCanvas.h"

#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch {

namespace {

// The largest side an image surface takes.
constexpr double maxPixels = 32767;

} // namespace

// `notch.y` is ignored, as the shape hangs from y = 0. The notch must be at least 16 wide and 8
// tall, or the corners overlap.
platform::Path housingPath(const platform::Rect& notch) {
    const double r = SceneCanvas::housingCorner;
    const double left = notch.x;
    const double right = notch.x + notch.width;
    const double bottom = notch.height;
    constexpr double quarter = std::numbers::pi / 2;
    platform::Path path;
    path.moveTo({left, 0});
    path.lineTo({left, bottom - r});
    // With y down, angle π/2 points to the bottom, so this arc runs from the left side down to the
    // lower edge.
    path.arc({left + r, bottom - r}, r, 2 * quarter, quarter, false);
    path.lineTo({right - r, bottom});
    path.arc({right - r, bottom - r}, r, quarter, 0, false);
    path.lineTo({right, 0});
    path.close();
    return path;
}

std::optional<int> canvasPixels(double points) {
    double pixels = std::round(points * SceneCanvas::scale);
    // Checked before the cast, since converting an out-of-range double to int is undefined. 0.2
    // points round to 0 pixels and give none; 0.25 give 1.
    if (!std::isfinite(pixels) || pixels < 1 || pixels > maxPixels) return std::nullopt;
    return static_cast<int>(pixels);
}

std::optional<SceneCanvas> SceneCanvas::sized(double width, double height) {
    auto pxW = canvasPixels(width);
    auto pxH = canvasPixels(height);
    if (!pxW || !pxH) return std::nullopt;
    return SceneCanvas{width, height, *pxW, *pxH};
}

SceneCanvas SceneCanvas::of(platform::Size window, double barHeight, double notchHeight) {
    SceneCanvas canvas;
    canvas.ptW = std::fmax(window.width, 1);
    // The window's height is applied last and so beats `shortest`: a 32-point bar and a 38-point
    // notch give 60, raised to 84, but a 70-point window cuts that to 70.
    canvas.ptH = std::fmin(std::fmax(std::fmax(barHeight, notchHeight) + marginBelow, shortest), window.height);
    canvas.pxW = canvasPixels(canvas.ptW).value_or(0);
    canvas.pxH = canvasPixels(canvas.ptH).value_or(0);
    return canvas;
}

void paintSceneBackdrop(platform::GraphicsContext& context, double width, double height, const platform::Rect& notch) {
    context.save();
    context.clipToRect({0, 0, width, height});
    auto gradient = platform::Gradient::make({platform::Color::rgb(0.16, 0.42, 0.92), platform::Color::rgb(0.10, 0.62, 0.85)});
    context.drawLinearGradient(*gradient, {0, 0}, {0, height}, true);
    context.restore();
    context.fillRect({0, 0, width, SceneCanvas::menuBandHeight}, platform::Color::rgb(0.05, 0.05, 0.07, 0.55));
    context.fill(housingPath(notch), platform::Color::black());
}

} // namespace notch

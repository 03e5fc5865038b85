#include "notch-surface/lab/FullScreenFrame.h"
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/ScreenBackdrop.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/gfx/GaussianBlur.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// The screen pixels that `rect` (screen points) touches, within the screen; none when it misses.
std::optional<platform::PixelRect> screenPixels(const platform::Rect& rect, const platform::Bitmap& screen) {
    const double s = SceneCanvas::scale;
    const int left = std::max(0, static_cast<int>(std::floor(rect.minX() * s)));
    const int top = std::max(0, static_cast<int>(std::floor(rect.minY() * s)));
    const int right = std::min(screen.width(), static_cast<int>(std::ceil(rect.maxX() * s)));
    const int bottom = std::min(screen.height(), static_cast<int>(std::ceil(rect.maxY() * s)));
    if (right <= left || bottom <= top) return std::nullopt;
    return platform::PixelRect{left, top, right - left, bottom - top};
}

// The painted screen blurred behind the surface's shape, as a translucent
// material lets it through. Skipped when the blur cannot be had.
void imitateMaterial(platform::GraphicsContext& context, const platform::Bitmap& screen, double radius,
                     const platform::Path& shape, double windowRelX) {
    if (shape.isEmpty()) return;
    auto area = screenPixels(shape.bounds().offsetBy(windowRelX, 0), screen);
    if (!area) return;
    auto blurred = platform::GaussianBlur::blurred(screen, radius, *area);
    if (!blurred) return;
    const double s = SceneCanvas::scale;
    context.save();
    context.translate(windowRelX, 0);
    context.clip(shape);
    context.translate(-windowRelX, 0);
    context.setCompositing(platform::Compositing::copy);
    context.drawBitmap(*blurred, {area->x / s, area->y / s, area->width / s, area->height / s});
    context.restore();
}

// The crop's part of the screen; none when it cannot be had.
std::optional<platform::Bitmap> croppedPicture(const platform::Bitmap& screen, const FullScreenFrame::Picture& picture) {
    platform::Bitmap part(picture.size.pxW, picture.size.pxH);
    if (!part.isUsable()) return std::nullopt;
    platform::GraphicsContext context(part, SceneCanvas::scale);
    if (!context.isUsable()) return std::nullopt;
    context.setCompositing(platform::Compositing::copy);
    context.drawBitmap(screen, {-picture.origin.x, -picture.origin.y, FullScreenFrame::screenW, FullScreenFrame::screenH});
    return part;
}

} // namespace

void SnapshotRun::renderFullScreen(const std::string& file, NotchMaterial material, const std::optional<platform::Rect>& crop) {
    const NotchView& view = surface_.view();
    // A hand-stepped animation is pictured exactly as posed.
    prepareForPicture(view.animMode != 0);

    const Layout& layout = surface_.snapshot().layout;
    const SceneCanvas canvas = SceneCanvas::of(layout.windowSize, layout.bar.height, surface_.geo().notchHeight);
    const std::string allocLine = "snapshot: fullscreen bitmap alloc failed for " + file;
    const std::string ctxLine = "snapshot: fullscreen ctx failed for " + file;
    auto capture = captureView(SceneCanvas::sized(canvas.ptW, canvas.ptH), allocLine, ctxLine);
    if (!capture) return;

    FullScreenFrame::Picture frame = FullScreenFrame::screen();
    platform::Bitmap screen(frame.size.pxW, frame.size.pxH);
    if (!screen.isUsable()) {
        labErrorLine(allocLine);
        return;
    }
    {
        platform::GraphicsContext context(screen, SceneCanvas::scale);
        if (!context.isUsable()) {
            labErrorLine(ctxLine);
            return;
        }
        platform::Path housing = paintBackdrop(context, menuLogo());
        auto radius = FullScreenFrame::blurRadius(material);
        if (radius) imitateMaterial(context, screen, *radius, view.shapePath, layout.windowRelX);
        context.drawBitmap(*capture, {layout.windowRelX, 0, canvas.ptW, canvas.ptH});
        // The camera housing stays black above a translucent surface.
        if (radius) context.fill(housing, platform::Color::black());
    }

    // A crop that cannot be had leaves the whole screen, and the record says so.
    std::optional<platform::Bitmap> part;
    if (crop) {
        if (auto cropFrame = FullScreenFrame::cropped(*crop)) {
            part = croppedPicture(screen, *cropFrame);
            if (part) frame = *cropFrame;
        }
    }
    std::size_t bytes = 0;
    if (!writePicture(part ? *part : screen, file, "snapshot: fullscreen png encode failed for " + file, bytes)) return;
    const platform::Point shift = FullScreenFrame::inPicture({}, layout.windowRelX, frame).origin();
    layouts_[file] = layoutRecord(frame.size, shift, false);
    emit({{"t", "snapshot"},
          {"file", file},
          {"state", rawValue(surface_.snapshot().state)},
          {"fullscreen", true},
          {"panelW", round1(layout.bar.width)},
          {"bytes", bytes},
          {"w", frame.size.pxW},
          {"h", frame.size.pxH}});
}

} // namespace notch

/*
 * Composes pictures of the whole screen, or a crop of it, with the surface in its place at the
 * top. The layers go down in a fixed order: the desktop, its blurred copy inside the surface's
 * shape, the captured notch view and, for a material with a blur, the camera housing. All drawing
 * is in screen points; a crop only moves the context's origin and shrinks the bitmap. The desktop
 * is painted once and shared by all full-screen pictures of the run.
 */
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

constexpr platform::Rect wholeScreen{0, 0, FullScreenFrame::screenW, FullScreenFrame::screenH};

// The screen pixels that `rect` (screen points) touches; none when it touches none.
std::optional<platform::PixelRect> screenPixels(const platform::Rect& rect) {
    const double s = SceneCanvas::scale;
    // Rounds outwards so that partly covered pixels count. At two pixels a point, a span from 10.3
    // to 20.2 points becomes 20.6 to 40.4, so pixels 20 up to 41, a width of 21.
    const int left = static_cast<int>(std::floor(rect.minX() * s));
    const int top = static_cast<int>(std::floor(rect.minY() * s));
    const int right = static_cast<int>(std::ceil(rect.maxX() * s));
    const int bottom = static_cast<int>(std::ceil(rect.maxY() * s));
    if (!(right > left && bottom > top)) return std::nullopt;
    return platform::PixelRect{left, top, right - left, bottom - top};
}

// Opens a context only to learn whether one can be had, so that a crop is given up before the
// frame is switched to it.
bool drawable(platform::Bitmap& bitmap) {
    if (!bitmap.isUsable()) return false;
    platform::GraphicsContext context(bitmap);
    return context.isUsable();
}

// The desktop blurred behind the surface's shape, as a translucent material
// lets it through, where `visible` (screen points) shows it. Skipped when the
// blur cannot be had.
void imitateMaterial(platform::GraphicsContext& context, const platform::Bitmap& desktop, double radius,
                     const platform::Path& shape, double windowRelX, const platform::Rect& visible) {
    if (shape.isEmpty()) return;
    // The shape is in window points and is moved to the screen first. Only what the picture shows
    // is blurred: a shape from 40 to 240 in a window at 600 covers 640 to 840, and a crop from 700
    // to 900 leaves 700 to 840.
    auto area = screenPixels(shape.bounds().offsetBy(windowRelX, 0).intersection(visible).intersection(wholeScreen));
    if (!area) return;
    auto blurred = platform::GaussianBlur::blurred(desktop, radius, *area);
    if (!blurred) return;
    const double s = SceneCanvas::scale;
    context.save();
    // The clip is set with the origin at the window, because the path is in window points. Moving
    // the origin back leaves the clip where it is and lets the bitmap be placed in screen points.
    context.translate(windowRelX, 0);
    context.clip(shape);
    context.translate(-windowRelX, 0);
    // Replaces the sharp desktop under the shape instead of blending the blur with it.
    context.setCompositing(platform::Compositing::copy);
    context.drawBitmap(*blurred, {area->x / s, area->y / s, area->width / s, area->height / s});
    context.restore();
}

} // namespace

const SnapshotRun::PaintedScreen* SnapshotRun::paintedScreen(const std::string& allocLine, const std::string& ctxLine) {
    // Only a finished painting is stored, so after a failure the next picture tries again. The
    // pointer leads into this run and is valid as long as the run keeps its painting.
    if (paintedScreen_) return &*paintedScreen_;
    const SceneCanvas size = FullScreenFrame::screen().size;
    platform::Bitmap pixels(size.pxW, size.pxH);
    if (!pixels.isUsable()) {
        labErrorLine(allocLine);
        return nullptr;
    }
    platform::GraphicsContext context(pixels, SceneCanvas::scale);
    if (!context.isUsable()) {
        labErrorLine(ctxLine);
        return nullptr;
    }
    platform::Path housing = paintBackdrop(context, menuLogo());
    paintedScreen_ = PaintedScreen{pixels, std::move(housing)};
    return &*paintedScreen_;
}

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
    const PaintedScreen* desktop = paintedScreen(allocLine, ctxLine);
    if (!desktop) return;

    // The crop's part of the screen is drawn directly; a crop that cannot be
    // had leaves the whole screen, and the record says so.
    FullScreenFrame::Picture frame = FullScreenFrame::screen();
    std::optional<platform::Bitmap> picture;
    // The frame changes only together with the picture, so size, origin and bitmap agree whether
    // the crop worked or the whole screen took its place.
    if (auto cropFrame = crop ? FullScreenFrame::cropped(*crop) : std::nullopt) {
        platform::Bitmap part(cropFrame->size.pxW, cropFrame->size.pxH);
        if (drawable(part)) {
            picture = part;
            frame = *cropFrame;
        }
    }
    if (!picture) picture = platform::Bitmap(frame.size.pxW, frame.size.pxH);
    if (!picture->isUsable()) {
        labErrorLine(allocLine);
        return;
    }
    {
        // The enclosing block ends the context before the bitmap is encoded.
        platform::GraphicsContext context(*picture, SceneCanvas::scale);
        if (!context.isUsable()) {
            labErrorLine(ctxLine);
            return;
        }
        // Lets everything below use screen points: with a crop beginning at x 500, a point at
        // 663.5 on the screen lands at 163.5 in the picture. What falls outside the bitmap is cut
        // off.
        context.translate(-frame.origin.x, -frame.origin.y);
        context.save();
        context.setCompositing(platform::Compositing::copy);
        context.drawBitmap(desktop->pixels, wholeScreen);
        context.restore();
        // A material without a radius gets neither the blurred patch nor the second housing.
        auto radius = FullScreenFrame::blurRadius(material);
        const platform::Rect visible{frame.origin.x, frame.origin.y, frame.size.ptW, frame.size.ptH};
        if (radius) imitateMaterial(context, desktop->pixels, *radius, view.shapePath, layout.windowRelX, visible);
        context.drawBitmap(*capture, {layout.windowRelX, 0, canvas.ptW, canvas.ptH});
        // The camera housing stays black above a translucent surface.
        if (radius) context.fill(desktop->housing, platform::Color::black());
    }

    auto bytes = writePicture(*picture, file, "snapshot: fullscreen png encode failed for " + file);
    if (!bytes) return;
    // An empty rectangle at the window's origin, mapped into the picture, gives the shift for all
    // the layout's rectangles.
    const platform::Point shift = FullScreenFrame::inPicture({}, layout.windowRelX, frame).origin();
    layouts_[file] = layoutRecord(frame.size, shift, false);
    emit({{"t", "snapshot"},
          {"file", file},
          {"state", rawValue(surface_.snapshot().state)},
          {"fullscreen", true},
          {"panelW", round1(layout.bar.width)},
          {"bytes", *bytes},
          {"w", frame.size.pxW},
          {"h", frame.size.pxH}});
}

} // namespace notch

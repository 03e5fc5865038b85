#pragma once

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/FillStamps.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/StrokeStyle.h"

#include <cstdint>

typedef struct _cairo cairo_t;

namespace platform {

// Drawing into a bitmap through cairo. Coordinates are points; `scale` device
// pixels make one point. Antialiasing is cairo's default and deterministic.
// How drawn pixels combine with those already there.
enum class Compositing { sourceOver, sourceAtop, copy };

class GraphicsContext {
public:
    GraphicsContext(Bitmap& target, double scale = 1);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    // Skews x by `factor` × y (used for synthesised italics).
    void skewX(double factor);
    // Points are taken through `transform`, then through the current mapping.
    void concat(const AffineTransform& transform);
    void clip(const Path& path);
    void clipToRect(const Rect& rect);
    // Lifts every clip until the next restore, or the end of the transparency
    // group it is called in (the group is still clipped when composited).
    void resetClip();
    void setAlpha(double alpha);

    void fill(const Path& path, const Color& color);
    // Fills and strokes from here on lay outlines drawn before from `stamps`;
    // null draws every path plainly again.
    void useFillStamps(FillStamps* stamps) { stamps_ = stamps; }
    void fillRect(const Rect& rect, const Color& color);
    void stroke(const Path& path, const Color& color, double width);
    void stroke(const Path& path, const Color& color, const StrokeStyle& style);
    // Fills the clip with a gradient along the line from `start` to `end`;
    // `extended` carries the end colours on beyond both ends.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extended);
    // Fills the clip with a gradient between two circles.
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter, double endRadius,
                            bool extended);
    // Draws a bitmap stretched over `rect`, smoothly filtered.
    void drawBitmap(const Bitmap& bitmap, const Rect& rect);
    // Draws the part `source` of an image (in the image's own points, y down)
    // stretched over `rect`, at `alpha` times the context's alpha.
    void drawImage(const Image& image, const Rect& rect, const Rect& source, double alpha = 1);
    // The whole image over `rect`.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // Drawing up to the matching end goes into a group that is then composited
    // at `alpha` as one image.
    void beginTransparencyGroup();
    // Kept by save and restore, like the rest of the drawing state.
    void setCompositing(Compositing compositing);
    // Draws premultiplied RGBA8 rows (top row first, `width` × 4 bytes each)
    // stretched over `rect`, smoothly filtered.
    void drawRgbaImage(const std::uint8_t* pixels, int width, int height, const Rect& rect);
    void endTransparencyGroup(double alpha);
    void clearAll();

    cairo_t* cairo() const { return cr_; }
    // False when no drawing state could be made for the bitmap (out of memory):
    // such a context draws nothing.
    bool isUsable() const;

private:
    void addPath(const Path& path);
    void setColor(const Color& color);

    cairo_t* cr_;
    double alpha_ = 1;
    FillStamps* stamps_ = nullptr;
};

} // namespace platform

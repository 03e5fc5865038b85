#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

typedef struct _cairo cairo_t;

namespace platform {

// Drawing into a bitmap through cairo. Coordinates are points; `scale` device
// pixels make one point. Antialiasing is cairo's default and deterministic.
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
    void clip(const Path& path);
    void clipToRect(const Rect& rect);
    void setAlpha(double alpha);

    void fill(const Path& path, const Color& color);
    void fillRect(const Rect& rect, const Color& color);
    void stroke(const Path& path, const Color& color, double width);
    void clearAll();

    cairo_t* cairo() const { return cr_; }

private:
    void addPath(const Path& path);
    void setColor(const Color& color);

    cairo_t* cr_;
    double alpha_ = 1;
};

} // namespace platform

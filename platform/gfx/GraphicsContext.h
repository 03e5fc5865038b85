#pragma once

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

// Drawing into a bitmap through cairo. Coordinates are points; `scale` device
// pixels make one point. Antialiasing is cairo's default and deterministic.
// How a stroke ends its open lines and turns its corners, and its dashes.
struct StrokeStyle {
    enum class Cap { butt, round, square };
    enum class Join { miter, round, bevel };
    double width = 1;
    Cap cap = Cap::butt;
    Join join = Join::miter;
    // Lengths on and off, in points, repeated; empty draws a solid line.
    std::vector<double> dashes;
    double dashPhase = 0;
};

// How drawn pixels combine with those already there.
enum class Compositing { sourceOver, sourceAtop, copy };

class GraphicsContext {
public:
    GraphicsContext(Bitmap& target, double scale = 1);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Save and restore the whole drawing state, the alpha and compositing included.
    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    // Skews x by `factor` × y (used for synthesised italics).
    void skewX(double factor);
    void clip(const Path& path);
    void clipToRect(const Rect& rect);
    void setAlpha(double alpha);
    double alpha() const { return state_.alpha; }
    void setCompositing(Compositing compositing);
    // Applies `transform` before the current transform (as a concatenation does).
    void concat(const AffineTransform& transform);
    // Draws what follows into a fresh transparent layer, with the alpha reset to 1,
    // until the matching end composites it at the alpha in effect at its beginning.
    // Layers nest.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    void fill(const Path& path, const Color& color);
    void fillRect(const Rect& rect, const Color& color);
    void stroke(const Path& path, const Color& color, double width);
    void stroke(const Path& path, const Color& color, const StrokeStyle& style);
    // Draws premultiplied RGBA8 rows (top row first, `width` × 4 bytes each)
    // scaled into `rect`, smoothly filtered.
    void drawRgbaImage(const std::uint8_t* pixels, int width, int height, const Rect& rect);
    void clearAll();

    cairo_t* cairo() const { return cr_; }

private:
    void addPath(const Path& path);
    void setColor(const Color& color);

    struct State {
        double alpha = 1;
        Compositing compositing = Compositing::sourceOver;
    };
    cairo_t* cr_;
    State state_;
    std::vector<State> saved_;
    std::vector<double> layerAlphas_;
};

} // namespace platform

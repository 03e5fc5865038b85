#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Filled and stroked outlines kept as coverage between frames. A path drawn
// again at the same size and at the same place within a device pixel is laid
// down from its kept coverage in one pass instead of being scanned again; the
// pixels come out as plain drawing gives them, to within rounding. A path is
// kept the second time it is drawn, so shapes that move every frame are drawn
// plainly.
class FillStamps {
public:
    FillStamps();
    ~FillStamps();
    FillStamps(const FillStamps&) = delete;
    FillStamps& operator=(const FillStamps&) = delete;

    // Lays `path` in `color` (alpha already applied) from its kept coverage;
    // false when it is not kept (yet), or the drawing state is one a kept
    // coverage cannot stand for, and the caller fills plainly.
    bool fill(cairo_t* cr, const Path& path, const Color& color);
    // The same for stroking `path` `width` wide with the context's caps and joins.
    bool stroke(cairo_t* cr, const Path& path, const Color& color, double width);

private:
    struct Stamp {
        std::shared_ptr<cairo_surface_t> coverage;
    };
    // The path's outline relative to its first device pixel, with that pixel.
    struct Key {
        std::vector<double> outline;
        int x = 0, y = 0, width = 0, height = 0;
    };
    // `width` is the stroke's, or 0 for a fill.
    static bool keyFor(cairo_t* cr, const Path& path, double width, Key& key);
    static Stamp make(const Key& key);
    bool lay(cairo_t* cr, const Path& path, const Color& color, double width);

    std::map<std::vector<double>, Stamp> kept_;
    std::set<std::vector<double>> seen_;
};

} // namespace platform

/*
 * Replays a path's elements, in order, as cairo calls. The context's old path is dropped first, so
 * nothing of it joins the new one, and an empty path leaves the context with none.
 */
#include "platform/gfx/CairoPath.h"

#include <cairo.h>

namespace platform {

void setCairoPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
        case Path::Kind::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
        case Path::Kind::cubic:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Path::Kind::close: cairo_close_path(cr); break;
        }
    }
}

} // namespace platform

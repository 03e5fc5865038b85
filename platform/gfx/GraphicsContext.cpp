#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>

namespace platform {

GraphicsContext::GraphicsContext(Bitmap& target, double scale)
    : cr_(cairo_create(target.surface()))
{
    cairo_scale(cr_, scale, scale);
}

GraphicsContext::~GraphicsContext()
{
    cairo_surface_flush(cairo_get_target(cr_));
    cairo_destroy(cr_);
}

void GraphicsContext::save() { cairo_save(cr_); }
void GraphicsContext::restore() { cairo_restore(cr_); }
void GraphicsContext::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void GraphicsContext::scaleBy(double sx, double sy) { cairo_scale(cr_, sx, sy); }

void GraphicsContext::skewX(double factor)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, factor, 1, 0, 0);
    cairo_transform(cr_, &m);
}

void GraphicsContext::addPath(const Path& path)
{
    cairo_new_path(cr_);
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::move: cairo_move_to(cr_, e.points[0].x, e.points[0].y); break;
        case Path::Kind::line: cairo_line_to(cr_, e.points[0].x, e.points[0].y); break;
        case Path::Kind::cubic:
            cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                e.points[2].y);
            break;
        case Path::Kind::close: cairo_close_path(cr_); break;
        }
    }
}

void GraphicsContext::setColor(const Color& c)
{
    cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * alpha_);
}

void GraphicsContext::clip(const Path& path)
{
    addPath(path);
    cairo_clip(cr_);
}

void GraphicsContext::clipToRect(const Rect& rect)
{
    Path p;
    p.addRect(rect);
    clip(p);
}

void GraphicsContext::setAlpha(double alpha) { alpha_ = alpha; }

void GraphicsContext::fill(const Path& path, const Color& color)
{
    addPath(path);
    setColor(color);
    cairo_fill(cr_);
}

void GraphicsContext::fillRect(const Rect& rect, const Color& color)
{
    Path p;
    p.addRect(rect);
    fill(p, color);
}

void GraphicsContext::stroke(const Path& path, const Color& color, double width)
{
    addPath(path);
    setColor(color);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void GraphicsContext::clearAll()
{
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

} // namespace platform

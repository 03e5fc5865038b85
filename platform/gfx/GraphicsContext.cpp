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

void GraphicsContext::save()
{
    cairo_save(cr_);
    saved_.push_back(state_);
}

void GraphicsContext::restore()
{
    cairo_restore(cr_);
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

void GraphicsContext::setCompositing(Compositing compositing)
{
    state_.compositing = compositing;
    switch (compositing) {
    case Compositing::sourceOver: cairo_set_operator(cr_, CAIRO_OPERATOR_OVER); break;
    case Compositing::sourceAtop: cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP); break;
    case Compositing::copy: cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE); break;
    }
}

void GraphicsContext::concat(const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

void GraphicsContext::beginTransparencyLayer()
{
    layerAlphas_.push_back(state_.alpha);
    save();
    state_.alpha = 1;
    cairo_push_group(cr_);
}

void GraphicsContext::endTransparencyLayer()
{
    if (layerAlphas_.empty()) return;
    double alpha = layerAlphas_.back();
    layerAlphas_.pop_back();
    cairo_pop_group_to_source(cr_);
    restore();
    cairo_paint_with_alpha(cr_, alpha);
}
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
    cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state_.alpha);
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

void GraphicsContext::setAlpha(double alpha) { state_.alpha = alpha; }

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

void GraphicsContext::stroke(const Path& path, const Color& color, const StrokeStyle& style)
{
    addPath(path);
    setColor(color);
    cairo_save(cr_);
    cairo_set_line_width(cr_, style.width);
    switch (style.cap) {
    case StrokeStyle::Cap::butt: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT); break;
    case StrokeStyle::Cap::round: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND); break;
    case StrokeStyle::Cap::square: cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE); break;
    }
    switch (style.join) {
    case StrokeStyle::Join::miter: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER); break;
    case StrokeStyle::Join::round: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND); break;
    case StrokeStyle::Join::bevel: cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL); break;
    }
    cairo_set_dash(cr_, style.dashes.data(), static_cast<int>(style.dashes.size()), style.dashPhase);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::drawRgbaImage(const std::uint8_t* pixels, int width, int height, const Rect& rect)
{
    if (!pixels || width <= 0 || height <= 0 || rect.width <= 0 || rect.height <= 0) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    // Cairo keeps premultiplied ARGB in native-endian 32-bit words.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * width * 4;
        auto* dst = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = (std::uint32_t(src[3]) << 24) | (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8)
                | std::uint32_t(src[2]);
    }
    cairo_surface_mark_dirty(image);
    cairo_save(cr_);
    cairo_translate(cr_, rect.x, rect.y);
    cairo_scale(cr_, rect.width / width, rect.height / height);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
}

void GraphicsContext::clearAll()
{
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

} // namespace platform

/*
 * Turns drawing calls in points into cairo operations on a bitmap's surface. The constructor's
 * scale is the base mapping, and later translations, scalings, skews and concatenations compose
 * onto it. The context's alpha is held outside cairo, so fills, strokes, gradients and pictures
 * multiply it in themselves. Fills and strokes offer their path to the stamps first, if set, and
 * draw through cairo when these decline. Pictures and gradients wrap their changes of mapping,
 * clip and source in a save and restore, so nothing leaks into the next call.
 */
#include "platform/gfx/GraphicsContext.h"

#include "platform/gfx/CairoPath.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace platform {

GraphicsContext::GraphicsContext(Bitmap& target, double scale) : cr_(cairo_create(target.surface())) {
    cairo_scale(cr_, scale, scale);
}

GraphicsContext::~GraphicsContext() {
    // Finishes pending drawing so that the bitmap's memory holds it. This comes before the
    // destroy, because the target is only borrowed from the context.
    cairo_surface_flush(cairo_get_target(cr_));
    cairo_destroy(cr_);
}

// cairo_create returns a context in an error state rather than null, and cairo errors stick: once
// one is set, later drawing calls do nothing.
bool GraphicsContext::isUsable() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

void GraphicsContext::save() { cairo_save(cr_); }
void GraphicsContext::restore() { cairo_restore(cr_); }
void GraphicsContext::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void GraphicsContext::scaleBy(double sx, double sy) { cairo_scale(cr_, sx, sy); }

void GraphicsContext::skewX(double factor) {
    cairo_matrix_t m;
    // The arguments run xx, yx, xy, yy, x0, y0, so the factor lands on xy: with 0.25 the point
    // (10, 8) goes to (12, 8).
    cairo_matrix_init(&m, 1, 0, factor, 1, 0, 0);
    cairo_transform(cr_, &m);
}

void GraphicsContext::addPath(const Path& path) { setCairoPath(cr_, path); }

void GraphicsContext::setColor(const Color& c) { cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * alpha_); }

void GraphicsContext::clip(const Path& path) {
    addPath(path);
    // cairo intersects the new clip with the current one, so clips can only narrow until a restore
    // or reset, and it uses up the path.
    cairo_clip(cr_);
}

void GraphicsContext::clipToRect(const Rect& rect) {
    Path p;
    p.addRect(rect);
    clip(p);
}

void GraphicsContext::setAlpha(double alpha) { alpha_ = alpha; }

void GraphicsContext::fill(const Path& path, const Color& color) {
    // A true result means the stamps drew the path. They get the colour with the context's alpha
    // already in it, while the plain route passes the bare colour because setColor multiplies the
    // alpha itself; doing both would apply it twice.
    if (stamps_ && stamps_->fill(cr_, path, color.withAlpha(color.alpha * alpha_))) return;
    addPath(path);
    setColor(color);
    cairo_fill(cr_);
}

void GraphicsContext::fillRect(const Rect& rect, const Color& color) {
    Path p;
    p.addRect(rect);
    fill(p, color);
}

void GraphicsContext::stroke(const Path& path, const Color& color, double width) {
    if (stamps_ && stamps_->stroke(cr_, path, color.withAlpha(color.alpha * alpha_), width)) return;
    addPath(path);
    setColor(color);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void GraphicsContext::clearAll() {
    cairo_save(cr_);
    // Clearing ignores the source colour and leaves transparent pixels, within the current clip
    // only. The restore brings the former operator back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

void GraphicsContext::stroke(const Path& path, const Color& color, const StrokeStyle& style) {
    static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    cairo_save(cr_);
    // The cap and join values index these tables directly, so the tables must keep the order of
    // the enums in StrokeStyle.
    cairo_set_line_cap(cr_, caps[int(style.cap)]);
    cairo_set_line_join(cr_, joins[int(style.join)]);
    cairo_set_miter_limit(cr_, style.miterLimit);
    // With no dashes the count is 0, which cairo takes as a solid line.
    cairo_set_dash(cr_, style.dashes.data(), static_cast<int>(style.dashes.size()), style.dashPhase);
    // Goes through the plain-width overload, so stamps are offered this path too; the cap, join
    // and dash set above are read from the cairo state.
    stroke(path, color, style.width);
    cairo_restore(cr_);
}

namespace {

// Takes over the caller's reference to `pattern` and destroys it at the end. Expects a location
// for each colour, as Gradient::make ensures. There is no path here: the paint covers the whole
// clip.
void paintPattern(cairo_t* cr, cairo_pattern_t* pattern, const Gradient& gradient, bool extended, double alpha) {
    for (std::size_t i = 0; i < gradient.colors.size(); ++i) {
        const Color& c = gradient.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, gradient.locations[i], c.red, c.green, c.blue, c.alpha * alpha);
    }
    // Without extension, whatever lies beyond the gradient's ends stays unpainted.
    cairo_pattern_set_extend(pattern, extended ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

} // namespace

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extended) {
    paintPattern(cr_, cairo_pattern_create_linear(start.x, start.y, end.x, end.y), gradient, extended, alpha_);
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                         double endRadius, bool extended) {
    paintPattern(cr_, cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius),
                 gradient, extended, alpha_);
}

void GraphicsContext::drawBitmap(const Bitmap& bitmap, const Rect& rect) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || rect.isEmpty()) return;
    // Pixels may have been drawn through another context, so pending work is finished before the
    // surface is read.
    cairo_surface_flush(bitmap.surface());
    cairo_save(cr_);
    cairo_translate(cr_, rect.x, rect.y);
    cairo_scale(cr_, rect.width / bitmap.width(), rect.height / bitmap.height());
    cairo_set_source_surface(cr_, bitmap.surface(), 0, 0);
    // Pixels that land one on one on whole device pixels are copied as they are;
    // any other mapping is filtered smoothly.
    cairo_matrix_t m;
    // The test is on the whole mapping to device pixels: a 200-pixel bitmap over 100 points is
    // scaled by 0.5, which a context at scale 2 turns into exactly 1.
    cairo_get_matrix(cr_, &m);
    bool oneToOne = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::round(m.x0) && m.y0 == std::round(m.y0);
    cairo_pattern_set_filter(cairo_get_source(cr_), oneToOne ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_rectangle(cr_, 0, 0, bitmap.width(), bitmap.height());
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, const Rect& source, double alpha) {
    // Writing the test as !(alpha > 0) also turns away NaN, which a plain alpha <= 0 would let
    // through.
    if (rect.isEmpty() || source.isEmpty() || !rect.isFinite() || !source.isFinite() || !(alpha > 0)) return;
    cairo_save(cr_);
    // Clipped before the mapping changes, because the image paints itself whole and all outside
    // `source` must be cut off.
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr_);
    cairo_translate(cr_, rect.x, rect.y);
    cairo_scale(cr_, rect.width / source.width, rect.height / source.height);
    // The last mapping set applies first: with source (32, 0, 16, 16) over rect (100, 50, 8, 8),
    // the image point (32, 0) moves to the origin, is halved, then lands on (100, 50).
    cairo_translate(cr_, -source.x, -source.y);
    image.paint(cr_, std::min(alpha, 1.0) * alpha_);
    cairo_restore(cr_);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    drawImage(image, rect, {0, 0, image.size().width, image.size().height}, alpha);
}

void GraphicsContext::resetClip() { cairo_reset_clip(cr_); }

void GraphicsContext::setCompositing(Compositing compositing) {
    switch (compositing) {
    case Compositing::sourceOver: cairo_set_operator(cr_, CAIRO_OPERATOR_OVER); break;
    case Compositing::sourceAtop: cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP); break;
    case Compositing::copy: cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE); break;
    }
}

void GraphicsContext::drawRgbaImage(const std::uint8_t* pixels, int width, int height, const Rect& rect) {
    if (!pixels || width <= 0 || height <= 0 || rect.isEmpty()) return;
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
        // The source rows are tightly packed, while cairo's rows are `stride` bytes apart. The
        // bytes 10 20 30 FF become the word FF102030; the colours are premultiplied already and
        // are only reordered.
        const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * width * 4;
        auto* dst = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = (std::uint32_t(src[3]) << 24) | (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) |
                     std::uint32_t(src[2]);
    }
    // cairo must be told that its pixels were written directly, or it may go on using what it held
    // before.
    cairo_surface_mark_dirty(image);
    cairo_save(cr_);
    cairo_translate(cr_, rect.x, rect.y);
    cairo_scale(cr_, rect.width / width, rect.height / height);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    // The edge pixels carry on to the rectangle's border instead of fading out.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    // Padding would spread the edge pixels over the whole surface, so the clip stops them at the
    // rectangle.
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
    // The context's source held its own reference, which the restore dropped; this one ends the
    // surface.
    cairo_surface_destroy(image);
}

void GraphicsContext::beginTransparencyGroup() { cairo_push_group(cr_); }

void GraphicsContext::endTransparencyGroup(double alpha) {
    // Popping also restores the state from before the push, so the group is painted under the clip
    // and operator in force then. The context's alpha is left out here, as draws inside the group
    // have taken it already.
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
}

} // namespace platform

/*
 * Gives drawing a soft edge along a path by repairing pixels afterwards. `begin` works out the
 * path's device bounds, saves the target pixels not fully covered and sets a whole-pixel clip; the
 * caller then draws, and `end` restores the cairo state and mixes the saved pixels back in.
 * Entries of `coverage_` and `before_` share one index, given out by `runs_`, so all three must
 * stem from the same measurement. Each successful `begin` needs one `end` on the same context,
 * with the caller's own cairo saves and restores balanced in between.
 */
#include "platform/gfx/InPlaceLayer.h"

#include "platform/gfx/CairoPath.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The order is that of cairo_matrix_init's arguments, which `measure` relies on to rebuild the
// matrix.
void toArray(const cairo_matrix_t& m, double out[6]) {
    out[0] = m.xx;
    out[1] = m.yx;
    out[2] = m.xy;
    out[3] = m.yy;
    out[4] = m.x0;
    out[5] = m.y0;
}

bool samePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Whether drawing on this context lands straight on a plain image with nothing
// but whole device pixels clipped away.
bool drawsInPlace(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    // While a group is pushed, drawing goes to the group's surface, and pixels read from the
    // target would not be the ones drawn on.
    if (cairo_get_group_target(cr) != target) return false;
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    if (cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) return false;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    // With an offset or scale on the surface, device coordinates would no longer be indexes into
    // the image's rows.
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // With positive scales and no skew, the smallest corner of a box stays the smallest, which
    // lets `begin` map the bounds from two corners. Written as negations, the tests also refuse a
    // NaN scale.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
    // Cairo lists the clip only when it is whole-pixel rectangles.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    // Only the status matters, but the list has to be destroyed on either outcome.
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    cairo_rectangle_list_destroy(list);
    return whole;
}

} // namespace

// The comparison is exact, so the slightest change of mapping or outline leads to a new
// measurement. A NaN is equal to nothing and does the same.
bool InPlaceLayer::sameShape(const Path& clip, const double matrix[6]) const {
    if (!std::equal(matrix, matrix + 6, matrix_)) return false;
    const auto& elements = clip.elements();
    if (elements.size() != shape_.size()) return false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].kind != shape_[i].kind) return false;
        for (int k = 0; k < 3; ++k)
            if (!samePoint(elements[i].points[k], shape_[i].points[k])) return false;
    }
    return true;
}

// Rasterizes the path's coverage once and keeps, row by row, the pixels of its
// bounds it does not cover fully.
void InPlaceLayer::measure(const Path& clip, const double matrix[6]) {
    // The key is stored before the early return, so an outline with no visible area is remembered
    // too.
    shape_ = clip.elements();
    std::copy(matrix, matrix + 6, matrix_);
    runs_.clear();
    coverage_.clear();
    int width = x1_ - x0_, height = y1_ - y0_;
    if (width <= 0 || height <= 0) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    // The shift puts device pixel (x0_, y0_) at the mask's corner, and the path's own matrix is
    // applied to points before it. With x0_ at 40, device column 42 falls in mask column 2.
    cairo_translate(cr, -x0_, -y0_);
    cairo_matrix_t m;
    cairo_matrix_init(&m, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
    cairo_transform(cr, &m);
    setCairoPath(cr, clip);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; data && y < height; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width;) {
            // Fully covered pixels keep whatever is drawn on them, so they need neither a saved
            // value nor a run.
            if (row[x] == 255) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && row[x] != 255) ++x;
            // `first` is taken before the coverage is appended. If the first row reads 0, 64, 255,
            // 255, 128 and x0_ is 10, the runs are columns 10 to 12 and 14 to 15, ends excluded,
            // starting at 0 and 2.
            runs_.push_back({y0_ + y, x0_ + start, x0_ + x, coverage_.size()});
            coverage_.insert(coverage_.end(), row + start, row + x);
        }
    }
    cairo_surface_destroy(mask);
}

bool InPlaceLayer::begin(GraphicsContext& context, const Path& clip) {
    cairo_t* cr = context.cairo();
    // A second `begin` before `end` is refused, since there is only one set of saved pixels.
    if (open_ || clip.isEmpty() || !drawsInPlace(cr)) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double matrix[6];
    toArray(m, matrix);

    cairo_surface_t* target = cairo_get_target(cr);
    int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    Rect b = clip.bounds();
    // Edges are rounded outward so that pixels the path merely touches are included: 10.2 to 20.7
    // becomes 10 to 21.
    double left = std::floor(b.minX() * m.xx + m.x0), top = std::floor(b.minY() * m.yy + m.y0);
    double right = std::ceil(b.maxX() * m.xx + m.x0), bottom = std::ceil(b.maxY() * m.yy + m.y0);
    // This has to come before the casts, as converting NaN to int is undefined and clamping does
    // not remove it.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return false;
    // Clamping to the target keeps every run inside the image's memory. A path wholly outside it
    // ends up with an empty box and no runs.
    int x0 = static_cast<int>(std::clamp(left, 0.0, double(width))), y0 = static_cast<int>(std::clamp(top, 0.0, double(height)));
    int x1 = static_cast<int>(std::clamp(right, 0.0, double(width))),
        y1 = static_cast<int>(std::clamp(bottom, 0.0, double(height)));
    if (x0 != x0_ || y0 != y0_ || x1 != x1_ || y1 != y1_ || !sameShape(clip, matrix)) {
        x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
        measure(clip, matrix);
    }

    // What the part-covered pixels hold now, to blend back toward at the end.
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    // Coverage may be reused, but the target's contents change between uses, so the pixels are
    // saved anew on each `begin`.
    before_.resize(coverage_.size());
    for (const Run& run : runs_) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(run.y) * stride);
        std::memcpy(&before_[run.first], row + run.x0, sizeof(std::uint32_t) * (run.x1 - run.x0));
    }

    // The box is in device pixels, so it is added under the identity matrix, and the caller's
    // mapping is put back for the drawing. The clip lies on whole pixels and therefore softens no
    // edge itself.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0_, y0_, x1_ - x0_, y1_ - y0_);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
    open_ = true;
    return true;
}

void InPlaceLayer::end(GraphicsContext& context) {
    if (!open_) return;
    open_ = false;
    cairo_t* cr = context.cairo();
    // This drops the clip along with any other state set since `begin`, which is why saves in
    // between must be balanced.
    cairo_restore(cr);
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    for (const Run& run : runs_) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(run.y) * stride);
        for (int x = run.x0; x < run.x1; ++x) {
            std::size_t i = run.first + (x - run.x0);
            std::uint32_t c = coverage_[i], was = before_[i], now = row[x];
            if (was == now) continue;
            // Premultiplied channels move from before toward now by the coverage.
            std::uint32_t blended = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t a = (was >> shift) & 0xff, b = (now >> shift) & 0xff;
                // The sum is divided by 255 with rounding, using shifts only. A channel that was
                // 200 and is now 100 under coverage 64 gives t = 38200 + 6400 + 128 = 44728, and
                // (44728 + 174) >> 8 = 175. Coverage 0 gives the old value back exactly.
                std::uint32_t t = a * (255 - c) + b * c + 128;
                blended |= ((t + (t >> 8)) >> 8) << shift;
            }
            row[x] = blended;
        }
    }
    // The pixels were written without cairo's knowledge, so it has to be told which area changed.
    cairo_surface_mark_dirty_rectangle(target, x0_, y0_, x1_ - x0_, y1_ - y0_);
}

} // namespace platform

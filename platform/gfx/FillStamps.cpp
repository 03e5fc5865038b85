/*
 * Draws a repeated outline by masking a colour through coverage rendered once, instead of filling
 * or stroking the path again. Both public calls go through lay, which has keyFor turn the path and
 * drawing state into a list of numbers and looks that up in kept_. An outline met for the first
 * time is only noted in seen_; make renders it when it comes again. A false result means nothing
 * was drawn, and the caller has to draw the path itself.
 */
#include "platform/gfx/FillStamps.h"

#include <cairo.h>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Enough for every steady shape of a busy frame; past it everything is let go.
constexpr std::size_t keptLimit = 96;
constexpr std::size_t seenLimit = 512;

} // namespace

FillStamps::FillStamps() = default;
FillStamps::~FillStamps() = default;

bool FillStamps::keyFor(cairo_t* cr, const Path& path, double width, Key& key) {
    if (path.isEmpty() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return false;
    // A stroke's pen is kept round only under an even scale, and dashes are left alone.
    bool stroked = width > 0;
    if (stroked && (m.xx != m.yy || !(m.xx > 0) || cairo_get_dash_count(cr) != 0)) return false;
    double reach = 0;
    if (stroked) {
        reach = width / 2;
        if (cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER) reach *= std::max(1.0, cairo_get_miter_limit(cr));
        if (cairo_get_line_cap(cr) == CAIRO_LINE_CAP_SQUARE) reach *= std::sqrt(2.0);
    }
    Rect b = path.bounds().insetBy(-reach, -reach);
    // The edges are ordered after scaling, since a fill may have a negative scale, which swaps
    // them.
    double left = std::floor(std::min(b.minX() * m.xx, b.maxX() * m.xx) + m.x0) - (stroked ? 1 : 0);
    double top = std::floor(std::min(b.minY() * m.yy, b.maxY() * m.yy) + m.y0) - (stroked ? 1 : 0);
    double right = std::ceil(std::max(b.minX() * m.xx, b.maxX() * m.xx) + m.x0) + (stroked ? 1 : 0);
    double bottom = std::ceil(std::max(b.minY() * m.yy, b.maxY() * m.yy) + m.y0) + (stroked ? 1 : 0);
    // Large or far-off outlines are left to plain drawing.
    constexpr double far = 1 << 14;
    // Negated so that NaN is refused too; whatever passes fits an int.
    if (!(std::fabs(left) < far && std::fabs(top) < far && std::fabs(right) < far && std::fabs(bottom) < far)) return false;
    key.x = static_cast<int>(left);
    key.y = static_cast<int>(top);
    key.width = static_cast<int>(right) - key.x;
    key.height = static_cast<int>(bottom) - key.y;
    if (key.width <= 0 || key.height <= 0) return false;
    key.outline.clear();
    key.outline.reserve(path.elements().size() * 7 + 6);
    // Six leading numbers, which make reads back by position. A fill puts zeros for the stroke
    // settings, so the context's cap or join cannot set equal fills apart.
    key.outline.push_back(key.width);
    key.outline.push_back(key.height);
    key.outline.push_back(stroked ? width * m.xx : 0);
    key.outline.push_back(stroked ? cairo_get_line_cap(cr) : 0);
    key.outline.push_back(stroked ? cairo_get_line_join(cr) : 0);
    key.outline.push_back(stroked ? cairo_get_miter_limit(cr) : 0);
    for (const auto& e : path.elements()) {
        key.outline.push_back(static_cast<double>(e.kind));
        int count = e.kind == Path::Kind::cubic ? 3 : (e.kind == Path::Kind::close ? 0 : 1);
        for (int i = 0; i < count; ++i) {
            // Device pixels from the stamp's corner: a fill's edge at 6.5 with corner 6 and one at
            // 11.5 with corner 11 both give 0.5, so they share a stamp.
            key.outline.push_back(e.points[i].x * m.xx + m.x0 - key.x);
            key.outline.push_back(e.points[i].y * m.yy + m.y0 - key.y);
        }
    }
    return true;
}

FillStamps::Stamp FillStamps::make(const Key& key) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, key.width, key.height);
    cairo_t* cr = cairo_create(surface);
    const std::vector<double>& o = key.outline;
    // The points already carry the scale, so the new context keeps its identity matrix. Each kind
    // must take as many numbers as keyFor wrote for it.
    for (std::size_t i = 6; i < o.size();) {
        auto kind = static_cast<Path::Kind>(static_cast<int>(o[i++]));
        switch (kind) {
        case Path::Kind::move: cairo_move_to(cr, o[i], o[i + 1]), i += 2; break;
        case Path::Kind::line: cairo_line_to(cr, o[i], o[i + 1]), i += 2; break;
        case Path::Kind::cubic: cairo_curve_to(cr, o[i], o[i + 1], o[i + 2], o[i + 3], o[i + 4], o[i + 5]), i += 6; break;
        case Path::Kind::close: cairo_close_path(cr); break;
        }
    }
    if (o[2] > 0) {
        cairo_set_line_width(cr, o[2]);
        cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(o[3]));
        cairo_set_line_join(cr, static_cast<cairo_line_join_t>(o[4]));
        cairo_set_miter_limit(cr, o[5]);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return {std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy)};
}

bool FillStamps::fill(cairo_t* cr, const Path& path, const Color& color) { return lay(cr, path, color, 0); }

bool FillStamps::stroke(cairo_t* cr, const Path& path, const Color& color, double width) {
    // A width of 0 would be taken for a fill further on.
    return width > 0 && lay(cr, path, color, width);
}

bool FillStamps::lay(cairo_t* cr, const Path& path, const Color& color, double width) {
    Key key;
    if (!keyFor(cr, path, width, key)) return false;
    auto found = kept_.find(key.outline);
    if (found == kept_.end()) {
        if (seen_.size() >= seenLimit) seen_.clear();
        // The outline stays in seen_, so one dropped from kept_ is rendered again at its next
        // drawing, unless seen_ was emptied meanwhile.
        if (seen_.insert(key.outline).second) return false;
        Stamp stamp = make(key);
        if (cairo_surface_status(stamp.coverage.get()) != CAIRO_STATUS_SUCCESS) return false;
        // Emptied before the new stamp goes in, so that found stays valid for the drawing below.
        if (kept_.size() >= keptLimit) kept_.clear();
        found = kept_.emplace(key.outline, stamp).first;
    }
    cairo_save(cr);
    // The stamp's corner is in device pixels, so the caller's scale must not apply to it again.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_mask_surface(cr, found->second.coverage.get(), key.x, key.y);
    cairo_restore(cr);
    return true;
}

} // namespace platform

/*
 * Builds an outline as a flat list of elements and answers questions about it. The compound shapes
 * and the quadratic curve are broken down into moveTo, lineTo, cubicTo and close, which append the
 * elements and keep `current_` and `start_` in step with them. `bounds` reads the stored points
 * directly, while `contains` replays the elements into cairo.
 */
#include "platform/gfx/Path.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>

namespace platform {

void Path::moveTo(Point p) {
    elements_.push_back({Kind::move, {p, {}, {}}});
    current_ = start_ = p;
}

void Path::lineTo(Point p) {
    // A line needs a starting point, so on an empty path it only sets one.
    if (elements_.empty()) return moveTo(p);
    elements_.push_back({Kind::line, {p, {}, {}}});
    current_ = p;
}

void Path::cubicTo(Point c1, Point c2, Point end) {
    // With no current point the curve starts at its first control point, as cairo's own curve call
    // does.
    if (elements_.empty()) moveTo(c1);
    elements_.push_back({Kind::cubic, {c1, c2, end}});
    current_ = end;
}

void Path::quadTo(Point control, Point end) {
    // The same curve is expressed as a cubic by placing each control point two thirds of the way
    // from an end to the quadratic's control. For x values 0, 30 and 60 the new controls lie at 20
    // and 40.
    Point from = current_;
    Point c1{from.x + 2.0 / 3.0 * (control.x - from.x), from.y + 2.0 / 3.0 * (control.y - from.y)};
    Point c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
    cubicTo(c1, c2, end);
}

void Path::arcSegment(Point center, double radius, double a0, double a1) {
    // One cubic per quarter turn or less keeps the error far below a device pixel.
    double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
    Point p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
    // The control points lie along the circle's tangents at both ends. `k` takes its sign from a1
    // - a0, so the same formulas serve both directions; for a quarter turn it is about 0.5523.
    Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
    Point c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
    cubicTo(c1, c2, p3);
}

void Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Point first{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (elements_.empty())
        moveTo(first);
    else
        lineTo(first);
    const double turn = 2 * std::numbers::pi;
    // Whole turns are added until the sweep has the wanted direction: clockwise from 0 to -π/2
    // becomes 3π/2, drawn in three pieces. Equal angles leave a sweep of 0 and do not make a full
    // circle.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep < 0) sweep += turn;
    } else {
        while (sweep > 0) sweep -= turn;
    }
    // The small subtraction keeps rounding noise from adding a piece: a sweep of 1.0000000001
    // quarters stays one curve.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (turn / 4) - 1e-9)));
    double step = sweep / pieces;
    for (int i = 0; i < pieces; ++i) arcSegment(center, radius, startAngle + i * step, startAngle + (i + 1) * step);
}

void Path::close() {
    if (elements_.empty()) return;
    elements_.push_back({Kind::close, {}});
    // Closing returns to the start of the subpath, so a quadratic curve added next is worked out
    // from there.
    current_ = start_;
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& r, double radius) {
    // A radius of 30 on a 100 by 40 rectangle is cut to 20, so that opposite corners meet without
    // overlapping.
    double rad = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (!(rad > 0)) return addRect(r);
    const double q = std::numbers::pi / 2;
    moveTo({r.minX() + rad, r.minY()});
    lineTo({r.maxX() - rad, r.minY()});
    // With y growing downward, -q points to the top, so this corner runs from the top edge to the
    // right one, and the others follow clockwise.
    arc({r.maxX() - rad, r.minY() + rad}, rad, -q, 0, true);
    lineTo({r.maxX(), r.maxY() - rad});
    arc({r.maxX() - rad, r.maxY() - rad}, rad, 0, q, true);
    lineTo({r.minX() + rad, r.maxY()});
    arc({r.minX() + rad, r.maxY() - rad}, rad, q, 2 * q, true);
    lineTo({r.minX(), r.minY() + rad});
    arc({r.minX() + rad, r.minY() + rad}, rad, 2 * q, 3 * q, true);
    close();
}

Rect Path::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& e : elements_) {
        // Unused point slots hold zeros, and counting them would stretch the box to the origin.
        int count = e.kind == Kind::cubic ? 3 : (e.kind == Kind::close ? 0 : 1);
        for (int i = 0; i < count; ++i) {
            Point p = e.points[i];
            // The first point seeds the box for the same reason. An empty path yields a zero
            // rectangle.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Path::contains(Point p) const {
    // cairo answers the fill test exactly as it would paint it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    // One pixel is enough, since cairo's fill test ignores the surface's size and clip.
    cairo_t* cr = cairo_create(surface);
    for (const auto& e : elements_) {
        switch (e.kind) {
        case Kind::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
        case Kind::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
        case Kind::cubic:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Kind::close: cairo_close_path(cr); break;
        }
    }
    bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

void Path::addEllipse(const Rect& rect) {
    // The standard four-curve circle, stretched to the rectangle.
    constexpr double k = 0.5522847498307936;
    double rx = rect.width / 2, ry = rect.height / 2;
    double cx = rect.midX(), cy = rect.midY();
    // The curves run from the rightmost point through bottom, left and top, the same direction as
    // `addRect`. Under non-zero winding, an ellipse inside such a rectangle therefore cuts no hole
    // in it.
    moveTo({cx + rx, cy});
    cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    close();
}

} // namespace platform

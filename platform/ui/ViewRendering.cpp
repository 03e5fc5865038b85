#include "platform/ui/ViewRendering.h"

#include "platform/gfx/Path.h"
#include "platform/ui/LayerRendering.h"
#include "platform/ui/View.h"

#include <cairo.h>
#include <cmath>

namespace platform {

namespace {

constexpr double maxBitmapSide = 32767;

void drawView(View& view, GraphicsContext& context, std::optional<double> time);

Path roundedRect(const Rect& rect, double radius) {
    Path path;
    if (radius > 0)
        path.addRoundedRect(rect, radius);
    else
        path.addRect(rect);
    return path;
}

// Turns the context's y axis over within a box of the given height.
void mirror(GraphicsContext& context, double height) {
    context.translate(0, height);
    cairo_scale(context.cairo(), 1, -1);
}

// Moves the context from the superview's coordinates into the subview's
// bounds, applying its layer's transform about the layer's anchor point.
void enterSubview(View& subview, GraphicsContext& context, const std::optional<LayerProperties>& shown) {
    const Rect& f = subview.frame();
    context.translate(f.x, f.y);
    if (shown && !shown->transform.isIdentity()) {
        Point anchor = subview.layer()->anchorPoint;
        double ax = anchor.x * f.width, ay = anchor.y * f.height;
        const AffineTransform& t = shown->transform;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        context.translate(ax, ay);
        cairo_transform(context.cairo(), &m);
        context.translate(-ax, -ay);
    }
    const View* parent = subview.superview();
    if (parent && parent->isFlipped() != subview.isFlipped()) mirror(context, f.height);
    Rect b = subview.bounds();
    context.translate(-b.x, -b.y);
}

std::optional<LayerProperties> shownProperties(const View& view, std::optional<double> time) {
    const Layer* layer = view.layer();
    if (!layer) return std::nullopt;
    return time ? layer->presentation(*time) : layer->model();
}

// Draws one view in its own coordinates: background, own drawing and subviews
// (clipped when asked), then the border on top, all at the view's opacity.
void drawOwnContent(View& view, GraphicsContext& context, const std::optional<LayerProperties>& shown,
                    std::optional<double> time) {
    double opacity = shown ? shown->opacity : view.alphaValue();
    if (!(opacity > 0)) return;
    cairo_t* cr = context.cairo();
    bool group = opacity < 1;
    if (group) cairo_push_group(cr);

    Rect b = view.bounds();
    double radius = shown ? std::fmax(0.0, shown->cornerRadius) : 0;
    if (shown && shown->backgroundColor && shown->backgroundColor->alpha > 0) {
        context.fill(roundedRect(b, radius), *shown->backgroundColor);
    }
    context.save();
    if (shown && shown->masksToBounds)
        context.clip(roundedRect(b, radius));
    else if (view.clipsToBounds)
        context.clipToRect(b);
    view.draw(context, b);
    auto children = view.subviews();
    for (auto& child : children) drawView(*child, context, time);
    if (const Layer* layer = view.layer()) drawSublayers(*layer, context, time);
    context.restore();
    if (shown && shown->borderWidth > 0) {
        double w = shown->borderWidth;
        context.stroke(roundedRect(b.insetBy(w / 2, w / 2), std::fmax(0.0, radius - w / 2)), shown->borderColor, w);
    }

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
}

// The view's content, cross-faded from its earlier look while a fade runs.
void drawContent(View& view, GraphicsContext& context, const std::optional<LayerProperties>& shown, std::optional<double> time) {
    const Layer* layer = view.layer();
    const auto fade = time && layer ? layer->fadeAt(*time) : std::nullopt;
    if (!fade || !fade->first->before) {
        drawOwnContent(view, context, shown, time);
        return;
    }
    const auto& [transition, progress] = *fade;
    // The two looks are weighed and added, so a look that covers the view
    // keeps covering it all through the fade.
    cairo_t* cr = context.cairo();
    cairo_push_group(cr);
    context.beginTransparencyGroup();
    context.save();
    // The earlier look was taken top row first, whichever way the view's y runs.
    const Rect b = view.bounds();
    if (!view.isFlipped()) {
        context.translate(b.x, b.y);
        mirror(context, b.height);
        context.translate(-b.x, -b.y);
    }
    context.drawBitmap(*transition->before, b);
    context.restore();
    context.endTransparencyGroup(1 - progress);
    cairo_push_group(cr);
    drawOwnContent(view, context, shown, time);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint_with_alpha(cr, progress);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void drawView(View& view, GraphicsContext& context, std::optional<double> time) {
    if (view.isHidden()) return;
    auto shown = shownProperties(view, time);
    context.save();
    enterSubview(view, context, shown);
    drawContent(view, context, shown, time);
    context.restore();
}

} // namespace

void drawViewTree(View& view, GraphicsContext& context, std::optional<double> mediaTime) {
    if (view.isHidden()) return;
    auto shown = shownProperties(view, mediaTime);
    Rect b = view.bounds();
    context.save();
    if (!view.isFlipped()) mirror(context, b.height);
    context.translate(-b.x, -b.y);
    drawContent(view, context, shown, mediaTime);
    context.restore();
}

Bitmap renderToBitmap(View& view, double scale, std::optional<double> mediaTime) {
    Rect b = view.bounds();
    // A size that is not a finite positive number gives an empty bitmap; one
    // past what an image surface can hold is cut to that limit.
    auto pixels = [scale](double points) {
        double p = std::ceil(points * scale - 1e-9);
        return std::isfinite(p) && p > 0 ? int(std::fmin(p, maxBitmapSide)) : 0;
    };
    bool usable = std::isfinite(scale) && scale > 0;
    Bitmap bitmap(usable ? pixels(b.width) : 0, usable ? pixels(b.height) : 0);
    if (bitmap.width() == 0 || bitmap.height() == 0) return bitmap;
    GraphicsContext context(bitmap, scale);
    drawViewTree(view, context, mediaTime);
    return bitmap;
}

} // namespace platform

/*
 * Draws a layer tree depth first: each layer places itself, paints its parts back to front and
 * passes the same media time down to its sublayers. Nested saves and restores keep its transform
 * and clip from reaching its siblings.
 */
#include "platform/ui/LayerRendering.h"

#include "platform/gfx/Path.h"

#include <cmath>

namespace platform {

namespace {

Path roundedRect(const Rect& rect, double radius) {
    Path path;
    if (radius > 0)
        path.addRoundedRect(rect, radius);
    else
        path.addRect(rect);
    return path;
}

} // namespace

void drawSublayers(const Layer& layer, GraphicsContext& context, std::optional<double> mediaTime) {
    for (const auto& sublayer : layer.sublayers()) {
        if (sublayer) drawLayerTree(*sublayer, context, mediaTime);
    }
}

void drawLayerTree(const Layer& layer, GraphicsContext& context, std::optional<double> mediaTime) {
    if (layer.hidden) return;
    LayerProperties shown = mediaTime ? layer.presentation(*mediaTime) : layer.model();
    if (!(shown.opacity > 0)) return;
    const Rect& b = layer.bounds;
    context.save();
    context.translate(layer.position.x, layer.position.y);
    if (!shown.transform.isIdentity()) context.concat(shown.transform);
    // Brings the anchor point to the origin: bounds of 100 by 40 at (0, 0) with anchor 0.5 shift
    // by (-50, -20), so the transform acts about the centre.
    context.translate(-(b.x + layer.anchorPoint.x * b.width), -(b.y + layer.anchorPoint.y * b.height));
    bool group = shown.opacity < 1;
    if (group) context.beginTransparencyGroup();

    double radius = std::fmax(0.0, shown.cornerRadius);
    if (shown.backgroundColor && shown.backgroundColor->alpha > 0 && !b.isEmpty()) {
        context.fill(roundedRect(b, radius), *shown.backgroundColor);
    }
    // An inner save, so the clip is gone before the border is drawn.
    context.save();
    if (shown.masksToBounds) context.clip(roundedRect(b, radius));
    if (layer.contents) context.drawBitmap(*layer.contents, b);
    layer.drawContents(context);
    drawSublayers(layer, context, mediaTime);
    context.restore();
    if (shown.borderWidth > 0 && !b.isEmpty()) {
        double w = shown.borderWidth;
        // A stroke straddles its path, so the path moves in by half the width: width 4 and radius
        // 10 give an inset of 2 and radius 8.
        context.stroke(roundedRect(b.insetBy(w / 2, w / 2), std::fmax(0.0, radius - w / 2)), shown.borderColor, w);
    }

    if (group) context.endTransparencyGroup(shown.opacity);
    context.restore();
}

} // namespace platform

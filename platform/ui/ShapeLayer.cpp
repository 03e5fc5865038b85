/*
 * Fills the path and then strokes over it, leaving out an empty path, an unset or fully
 * transparent colour and a line width of 0 or less.
 */
#include "platform/ui/ShapeLayer.h"

#include "platform/gfx/GraphicsContext.h"

namespace platform {

void ShapeLayer::drawContents(GraphicsContext& context) const {
    if (path.isEmpty()) return;
    if (fillColor && fillColor->alpha > 0) context.fill(path, *fillColor);
    if (strokeColor && strokeColor->alpha > 0 && lineWidth > 0) {
        context.stroke(path, *strokeColor, StrokeStyle{lineWidth, lineCap, lineJoin});
    }
}

} // namespace platform

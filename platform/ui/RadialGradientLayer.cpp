#include "platform/ui/RadialGradientLayer.h"

#include "platform/gfx/GraphicsContext.h"

#include <cmath>

namespace platform {

void RadialGradientLayer::drawContents(GraphicsContext& context) const {
    auto gradient = Gradient::make(colors, locations);
    if (!gradient || bounds.isEmpty()) return;
    double rx = std::fabs(endPoint.x - startPoint.x) * bounds.width;
    double ry = std::fabs(endPoint.y - startPoint.y) * bounds.height;
    if (!(rx > 0) || !(ry > 0)) return;
    context.save();
    context.clipToRect(bounds);
    context.translate(bounds.x + startPoint.x * bounds.width, bounds.y + startPoint.y * bounds.height);
    context.scaleBy(rx, ry);
    context.drawRadialGradient(*gradient, {0, 0}, 0, {0, 0}, 1, true);
    context.restore();
}

} // namespace platform

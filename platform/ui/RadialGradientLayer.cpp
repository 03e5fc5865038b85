#include "platform/ui/RadialGradientLayer.h"

#include "platform/gfx/GraphicsContext.h"

#include <cmath>

namespace platform {

void RadialGradientLayer::drawContents(GraphicsContext& context) const {
    auto gradient = Gradient::make(colors, locations);
    if (!gradient || bounds.isEmpty()) return;
    double fx = std::fabs(endPoint.x - startPoint.x), fy = std::fabs(endPoint.y - startPoint.y);
    // An end point level with the centre, or straight above it, names one
    // radius: the ellipse then takes the bounds' proportions.
    if (!(fy > 0)) fy = fx;
    if (!(fx > 0)) fx = fy;
    double rx = fx * bounds.width, ry = fy * bounds.height;
    if (!(rx > 0) || !(ry > 0)) return;
    context.save();
    context.clipToRect(bounds);
    context.translate(bounds.x + startPoint.x * bounds.width, bounds.y + startPoint.y * bounds.height);
    context.scaleBy(rx, ry);
    context.drawRadialGradient(*gradient, {0, 0}, 0, {0, 0}, 1, true);
    context.restore();
}

} // namespace platform

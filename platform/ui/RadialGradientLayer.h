#pragma once

#include "platform/gfx/Gradient.h"
#include "platform/ui/Layer.h"

namespace platform {

// A layer filled with an elliptical gradient. `startPoint` is the centre and
// `endPoint` a point on the outer ellipse, both in fractions of the bounds;
// beyond the ellipse the last colour carries on.
class RadialGradientLayer : public Layer {
public:
    std::vector<Color> colors;
    std::vector<double> locations;
    Point startPoint{0.5, 0.5};
    Point endPoint{1, 1};

    void drawContents(GraphicsContext& context) const override;
};

} // namespace platform

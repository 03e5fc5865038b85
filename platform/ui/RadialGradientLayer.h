#pragma once

#include "platform/gfx/Gradient.h"
#include "platform/ui/Layer.h"

namespace platform {

// A layer filled with an elliptical gradient. `startPoint` is the centre and
// `endPoint` a corner of the box around the outer ellipse's quarter, both in
// fractions of the bounds; an end point level with the centre (or straight
// above it) gives the ellipse the bounds' proportions. Beyond the ellipse the
// last colour carries on.
class RadialGradientLayer : public Layer {
public:
    std::vector<Color> colors;
    std::vector<double> locations;
    Point startPoint{0.5, 0.5};
    Point endPoint{1, 1};

    void drawContents(GraphicsContext& context) const override;
};

} // namespace platform

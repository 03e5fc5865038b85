#pragma once

#include "platform/gfx/Path.h"
#include "platform/gfx/StrokeStyle.h"
#include "platform/ui/Layer.h"

namespace platform {

// A layer that fills and strokes one path given in its bounds' coordinates.
// Fills in black and strokes nothing unless told otherwise.
class ShapeLayer : public Layer {
public:
    Path path;
    std::optional<Color> fillColor = Color::black();
    std::optional<Color> strokeColor;
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;

    void drawContents(GraphicsContext& context) const override;
};

} // namespace platform

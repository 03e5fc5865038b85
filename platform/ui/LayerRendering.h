#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Layer.h"

#include <optional>

namespace platform {

// Draws a layer and its shown sublayers into a context in the coordinates of
// the layer's superlayer: position, anchor point and transform place it;
// background, corner radius, contents image, its own drawing, sublayers
// (clipped when it masks to bounds) and border follow, all at its opacity.
// With a media time, layers show their presentation values at that time.
void drawLayerTree(const Layer& layer, GraphicsContext& context, std::optional<double> mediaTime = std::nullopt);

// Draws a layer's sublayers in the layer's own bounds' coordinates.
void drawSublayers(const Layer& layer, GraphicsContext& context, std::optional<double> mediaTime = std::nullopt);

} // namespace platform

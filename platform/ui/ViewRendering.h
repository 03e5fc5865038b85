#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"

#include <optional>

namespace platform {

class View;

// Draws a view and its shown subviews into a new transparent bitmap the size
// of the view's bounds times `scale`: layer backgrounds, corner radii, borders
// and opacity, view alpha, clipping, the views' own drawing and their
// transforms, and the sublayers of each view's layer above its subviews. With
// a media time, layers show their presentation values at that time; without
// one, their model values. The same tree gives the same bytes.
Bitmap renderToBitmap(View& view, double scale, std::optional<double> mediaTime = std::nullopt);

// Draws a view tree into a context whose origin is the top left of the view's bounds.
void drawViewTree(View& view, GraphicsContext& context, std::optional<double> mediaTime = std::nullopt);

} // namespace platform

/*
 * Hands the drawing to the surface while it lives, with the full bounds instead of the dirty
 * rectangle.
 */
#include "notch-surface/surface/MicGlyphView.h"

#include "notch-surface/surface/Surface.h"

namespace notch {

MicGlyphView::MicGlyphView(const platform::Rect& frame) : platform::View(frame) {}

void MicGlyphView::draw(platform::GraphicsContext& context, const platform::Rect&) {
    if (auto owner = surface.lock()) (*owner)->paintMic(context, bounds());
}

} // namespace notch

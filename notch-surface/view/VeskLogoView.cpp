/*
 * Gives the logo the view's whole bounds; the notch view does the drawing.
 */
#include "notch-surface/view/VeskLogoView.h"

#include "notch-surface/view/NotchView.h"

namespace notch {

void VeskLogoView::draw(platform::GraphicsContext& g, const platform::Rect&) {
    if (NotchView* source = glyphSource.get()) source->drawLogo(g, bounds(), 1);
}

} // namespace notch

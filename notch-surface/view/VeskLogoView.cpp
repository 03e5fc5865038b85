#include "notch-surface/view/VeskLogoView.h"

#include "notch-surface/view/NotchView.h"

namespace notch {

void VeskLogoView::draw(platform::GraphicsContext& g, const platform::Rect&)
{
    if (auto source = glyphSource.lock()) source->drawLogo(g, bounds(), 1);
}

} // namespace notch

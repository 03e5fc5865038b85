#include "notch-surface/view/NotchView.h"

namespace notch {

void NotchView::drawGlyph(platform::GraphicsContext&, const platform::Rect&, double) {}

} // namespace notch

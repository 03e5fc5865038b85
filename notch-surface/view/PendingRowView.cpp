/*
 * Sets the pending glyph at the row's left edge and gives the line the width that remains, both
 * centred vertically.
 */
#include "notch-surface/view/PendingRowView.h"

#include "notch-surface/view/NotchView.h"

#include <algorithm>

namespace notch {

void PendingRowView::draw(platform::GraphicsContext& g, const platform::Rect&) {
    NotchView* source = glyphSource.get();
    if (!source) return;
    double h = bounds().height, w = bounds().width;
    double side = std::min(h, NotchView::pendingOrbSize);
    source->drawPendingGlyph(g, {0, (h - side) * 0.5, side, side}, source->pendingAnimated);
    double x = side + NotchView::workingLineGap;
    double available = w - x;
    // The glyph is painted by now, so a row too narrow for the line shows the glyph alone.
    if (available < NotchView::workingLineMinW) return;
    source->drawPendingLineSwapped(g, line, {x, (h - NotchView::workingLineH) * 0.5, available, NotchView::workingLineH},
                                   source->pendingAnimated);
}

} // namespace notch

// The compose field's line count: measured after an edit, written into the
// payload and laid out again when it changes.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"

#include <algorithm>
#include <cmath>

namespace notch {

int Surface::composeRowsFor(double usedHeight, double lineHeight) {
    if (!(lineHeight > 0.5) || !(usedHeight > 0) || !std::isfinite(usedHeight)) return 1;
    const double n = std::ceil((usedHeight - 0.5) / lineHeight);
    return static_cast<int>(std::clamp(n, 1.0, 4.0));
}

bool Surface::performComposeRowSync() {
    auto* view = composeField();
    if (!view) return false;
    const int rows = composeRowsFor(view->usedTextHeight(), view->lineBoxHeight());
    if (rows == compose_.composeRows) return false;
    compose_.composeRows = rows;
    syncComposePayload();
    resizeComposeRow();
    return true;
}

void Surface::syncComposeRows() {
    // The offline modes check at once where they need a count.
    if (!hasNextRunLoopTurn()) return;
    onNextRunLoopTurn(weakly([](Surface& s) { s.performComposeRowSync(); }));
}

void Surface::resizeComposeRow() {
    // The kept field survives the rebuild, so its text, selection and focus stay.
    const bool animated = !tokens_.reducedMotion;
    relayout(animated, false, std::nullopt, false, animated);
    rebuildControls();
    revealComposeCaret();
}

} // namespace notch

// Focus, hover, cursor, scrolling and the paste spool.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::setComposeFocused(bool focused) {
    if (focused == compose_.composeFocused) return;
    compose_.composeFocused = focused;
    syncComposeFieldFill(true);
}

// The compose field's host view comes with the compose row.
void Surface::syncComposeFieldFill(bool) {}

void Surface::syncCursor() {}
void Surface::reportClickAway() {}
bool Surface::paintedAt(platform::Point) const { return false; }
void Surface::appResignedActive() {}

bool Surface::captureSelection() { return false; }
bool Surface::restoreSelection() { return false; }
bool Surface::draftEditFocused() const { return false; }
void Surface::syncRestEscapeMonitor() {}
void Surface::applyDropTargetBar() {}

void Surface::endKeyIfNeeded() {}
void Surface::emitPanelHoverLeaveIfNeeded() {}
void Surface::syncScrolledPayload() {}
void Surface::resetScrollAdvisory() {}

void Surface::sweepPastedSpool(double, const std::string&) {}

} // namespace notch

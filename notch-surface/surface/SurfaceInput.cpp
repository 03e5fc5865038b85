// Focus, hover, scrolling and the paste spool.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::endKeyIfNeeded() {}
void Surface::emitPanelHoverLeaveIfNeeded() {}
void Surface::syncScrolledPayload() {}
void Surface::resetScrollAdvisory() {}

void Surface::sweepPastedSpool(double, const std::string&) {}

} // namespace notch

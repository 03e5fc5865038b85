// The companion clock.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::syncCompanionClock() {}
void Surface::stopCompanionClock() {}

} // namespace notch

// The pulse, logo and working-line swap drivers.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::syncPulseTimer() {}
void Surface::stopLogoDriver() {}
void Surface::landWorkingLineSwap() {}

} // namespace notch

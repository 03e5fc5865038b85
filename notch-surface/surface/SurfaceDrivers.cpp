// The pulse and logo drivers.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::syncPulseTimer() {}
void Surface::syncLogoDriver() {}
void Surface::stopLogoDriver() {}

} // namespace notch

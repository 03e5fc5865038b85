// The pulse, logo and working-line swap drivers.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::syncPulseTimer() {}
void Surface::syncLogoDriver() {}
void Surface::stopLogoDriver() {}
void Surface::beginWorkingLineSwap(const std::string&, std::optional<platform::Rect>, std::optional<platform::Rect>) {}
void Surface::landWorkingLineSwap() {}

} // namespace notch

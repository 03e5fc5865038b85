// The working-line swap driver.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::beginWorkingLineSwap(const std::string&, std::optional<platform::Rect>, std::optional<platform::Rect>) {}
void Surface::landWorkingLineSwap() {}

} // namespace notch

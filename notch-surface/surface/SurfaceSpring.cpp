// The five-channel shape spring.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::jumpToTarget() { spring_.cur = spring_.target; }
void Surface::stopSpringDriver() {}

} // namespace notch

// Controls, rows and reactions rebuilt from the layout and the payload.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::rebuildControls() {}
void Surface::syncReactionMounts() {}

} // namespace notch

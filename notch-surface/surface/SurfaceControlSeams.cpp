// What the control rebuild calls of the parts that build the compose row and
// the draft editor.
// Each answers as a surface without that part would, until the part takes its
// place.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::restoreCompose() {}

} // namespace notch

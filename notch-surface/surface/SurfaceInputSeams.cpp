// What the input code reads of the compose row.
#include "notch-surface/surface/Surface.h"

namespace notch {

platform::View* Surface::composeView() const { return reader_.composeView.get(); }

} // namespace notch

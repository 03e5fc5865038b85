// Applying a view message, the working-line patch and relayout.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::applySnapshot(SurfaceState newState, platform::Json newPayload, bool, bool) {
    snapshot_.state = newState;
    snapshot_.payload = std::move(newPayload);
}

bool Surface::patchWorkingLine(SurfaceState, const platform::Json&, bool) { return false; }
void Surface::relayout(bool, bool, std::optional<SurfaceState>, bool, bool) {}

} // namespace notch

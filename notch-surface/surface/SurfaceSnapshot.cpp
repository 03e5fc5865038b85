// Applying a view message, the working-line patch and relayout.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::applySnapshot(SurfaceState newState, platform::Json newPayload, bool, bool) {
    snapshot_.state = newState;
    auto historyOf = [](const platform::Json& payload) -> const platform::Json& {
        static const platform::Json none;
        auto it = payload.find("history");
        return it == payload.end() ? none : *it;
    };
    snapshot_.historyStamp = LayoutEngine::stampHistory(historyOf(newPayload), historyOf(snapshot_.payload),
        snapshot_.historyStamp);
    snapshot_.payload = std::move(newPayload);
}

bool Surface::patchWorkingLine(SurfaceState, const platform::Json&, bool) { return false; }
void Surface::relayout(bool, bool, std::optional<SurfaceState>, bool, bool) {}

} // namespace notch

// What the input code calls of the parts still to come: the draft editor's
// submit and dirtiness and the mic glyph's clock. Each answers as a surface
// without that part would, until the part takes its place.
#include "notch-surface/surface/Surface.h"

namespace notch {

platform::View* Surface::composeView() const { return reader_.composeView.get(); }
bool Surface::editFieldSubmitted() { return false; }
void Surface::emitDraftEditDirty() {}
bool Surface::micClockWanted() const { return false; }
void Surface::dirtyMic() {}
double Surface::micNow() const { return editors_.micClockOverride.value_or(loop_.clock().mediaTime()); }
double Surface::micInk() const { return editors_.micInkTo; }
double Surface::micRestInk(const std::string& phase) {
    return phase == "opening" || phase == "listening" || phase == "failed" ? 1.0 : 0.45;
}
void Surface::syncMicClock() {}

} // namespace notch

// What the pointer code calls of the parts still to come. Each answers as a
// surface without that part would, until the part takes its place.
#include "notch-surface/surface/Surface.h"

#include <algorithm>

namespace notch {


} // namespace notch

namespace notch {

platform::View* Surface::composeView() const { return reader_.composeView.get(); }
bool Surface::editFieldSubmitted() { return false; }
void Surface::emitDraftEditDirty() {}
bool Surface::micClockWanted() const { return false; }
void Surface::dirtyMic() {}

} // namespace notch

// What the compose field's edits, submit, escape and paste call of the compose
// row, the row dictation, the compose state and the paste spool. Each answers
// as a surface lacking them would: the row keeps one line, the row never
// dictates, no image can be stored.
namespace notch {


void Surface::retireCapture(const std::string& captureId) {
    auto& retired = composeEditing_.retiredCaptureIds;
    if (captureId.empty() || std::find(retired.begin(), retired.end(), captureId) != retired.end()) return;
    retired.push_back(captureId);
    if (retired.size() > retiredCapturesKept) retired.erase(retired.begin());
}

bool Surface::dictationEnterTakes() { return false; }
void Surface::dictationAccountChanged() {}
void Surface::clearPendingQueuedSubmits() { clearLocalQueued(); }
void Surface::clearComposeRecovery() {}
void Surface::dictationTypedOver() {}
void Surface::dictationFocusLeft() {}
void Surface::applyPendingDictationInsert() {}

} // namespace notch

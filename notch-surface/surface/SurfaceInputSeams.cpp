// What the pointer code calls of the press monitors, the fast pointer poll, the
// companion's click targets, the thread scroll and the copy chip's hover. Each
// answers as a surface without that part would, until the part takes its place.
#include "notch-surface/surface/Surface.h"

#include <algorithm>

namespace notch {

void Surface::installNotchPressMonitors() {}
void Surface::removeNotchPressMonitors() {}
void Surface::syncFastCursorPoll(bool) {}
std::optional<std::string> Surface::companionTarget(platform::Point) const { return std::nullopt; }
bool Surface::companionClicked(platform::Point) { return false; }
std::optional<std::string> Surface::companionPressKey(const std::map<std::string, platform::Rect>&, platform::Point) {
    return std::nullopt;
}
void Surface::flashCompanionPress(const std::string&) {}
void Surface::setThreadOpen(bool) {}
void Surface::emitScrollState(bool) {}
void Surface::syncCopyChip(platform::Point, bool) {}

} // namespace notch

namespace notch {

platform::View* Surface::composeView() const { return reader_.composeView.get(); }
void Surface::promoteNextComposeRecovery() {}
void Surface::leaveThreadSelection(platform::View&) {}
bool Surface::selectWholeThread() { return false; }
bool Surface::copyThreadSelection() { return false; }

} // namespace notch

// What the compose field's edits, submit, escape and paste call of the compose
// row, the recovery backlog, the row dictation, the compose state and the paste
// spool. Each answers as a surface lacking them would: the row keeps one
// line, nothing is put aside, the row never dictates, no image can be stored.
namespace notch {

void Surface::pushComposeRecovery(const std::string&, const std::string&) {}
void Surface::armQueuedSubmitRecovery(const std::string&, const std::string&, std::int64_t) {}
void Surface::armComposeHoldTimeout() {}

void Surface::retireCapture(const std::string& captureId) {
    auto& retired = composeEditing_.retiredCaptureIds;
    if (captureId.empty() || std::find(retired.begin(), retired.end(), captureId) != retired.end()) return;
    retired.push_back(captureId);
    if (retired.size() > retiredCapturesKept) retired.erase(retired.begin());
}

bool Surface::dictationEnterTakes() { return false; }
void Surface::dictationTypedOver() {}
void Surface::applyPendingDictationInsert() {}
bool Surface::hasSpoolableImageFlavor(const platform::Pasteboard&) const { return false; }
std::optional<std::string> Surface::writePastedImage(platform::Pasteboard&) { return std::nullopt; }

} // namespace notch

// What the pointer code calls of the press monitors, the fast pointer poll, the
// companion's click targets, the thread scroll and the copy chip's hover. Each
// answers as a surface without that part would, until the part takes its place.
#include "notch-surface/surface/Surface.h"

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

platform::View* Surface::composeView() const { return nullptr; }
void Surface::promoteNextComposeRecovery() {}
bool Surface::editFieldSubmitted() { return false; }
void Surface::typeFieldSubmitted() {}
void Surface::pasteIntoCompose(platform::View&, platform::Pasteboard&) {}
void Surface::leaveThreadSelection(platform::View&) {}
void Surface::emitDraftEditDirty() {}
bool Surface::micClockWanted() const { return false; }
void Surface::dirtyMic() {}
bool Surface::selectWholeThread() { return false; }
bool Surface::copyThreadSelection() { return false; }

} // namespace notch

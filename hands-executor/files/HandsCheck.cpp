#include "hands-executor/files/HandsCheck.h"

#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/HandsBytes.h"
#include "hands-executor/files/Volumes.h"

namespace hands {

namespace {

// The source is still as it was at `now`: read afresh and unchanged.
bool stillAsAt(const std::string& source, const platform::FileStatus& now) {
    auto again = handsFreshStatus(source);
    return again && handsUnchanged(*again, now);
}

HandsCheck hiddenMarkLost(const std::string& source, const platform::FileStatus& now, bool lostBit, bool hadInvisible,
                          HandsHiddenLoss loss) {
    if (!stillAsAt(source, now)) return HandsCheck::changed();
    if (lostBit && !hadInvisible) return HandsCheck::changed(); // the mark came after the copy started
    return HandsCheck::unhidden(loss);
}

HandsCheck noMatch(const std::string& source, const platform::FileStatus& now) {
    return stillAsAt(source, now) ? HandsCheck::differs() : HandsCheck::changed();
}

} // namespace

HandsCheck handsCheckOriginal(const std::string& source, const platform::FileStatus& before, const std::string& landed,
                              HandsHiddenLoss loss, bool hadInvisible, HandsGeneration generation) {
    auto now = handsFreshStatus(source);
    if (!now || !handsUnchanged(*now, before)) return HandsCheck::changed();

    if (before.isRegular()) {
        HandsBytes bytes = handsCompareBytes(source, landed, generation);
        switch (bytes.kind) {
        case HandsBytes::Kind::stopped: return HandsCheck::stopped();
        case HandsBytes::Kind::unreadable: return HandsCheck::unreadable(bytes.copy);
        case HandsBytes::Kind::different: return noMatch(source, *now);
        case HandsBytes::Kind::same: break;
        }
    }

    auto sourceAttributes = handsAttributes(source);
    if (!sourceAttributes) return HandsCheck::unreadable(false);
    auto copyAttributes = handsAttributes(landed);
    if (!copyAttributes) return HandsCheck::unreadable(true);
    auto copyStatus = platform::statusOf(landed);
    if (!copyStatus.ok()) return HandsCheck::unreadable(true);

    bool sourceHidden = handsHidden(*now);
    bool copyHidden = handsHidden(copyStatus.value());
    if (handsSameAttributes(*sourceAttributes, *copyAttributes, sourceHidden && copyHidden)) {
        if (sourceHidden && !copyHidden && handsKeepsHidden(landed))
            return hiddenMarkLost(source, *now, false, hadInvisible, loss);
        return stillAsAt(source, *now) ? HandsCheck::same() : HandsCheck::changed();
    }
    if (handsLostOnlyInvisible(*sourceAttributes, *copyAttributes))
        return hiddenMarkLost(source, *now, true, hadInvisible, loss);
    return noMatch(source, *now);
}

std::optional<HandsCheck> handsFingerprintMoved(const std::string& path, const std::optional<HandsFingerprint>& recorded) {
    auto status = platform::statusOf(path);
    if (!status.ok()) return std::nullopt;
    if (!recorded) return HandsCheck::unreadable(false);
    auto now = handsFingerprint(path, status.value());
    if (!now) return HandsCheck::unreadable(false);
    if (*now == *recorded) return std::nullopt;
    return HandsCheck::changed();
}

} // namespace hands

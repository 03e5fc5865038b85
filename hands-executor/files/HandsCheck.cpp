/*
 * Decides whether a source still matches its landed copy and has not changed since its recorded
 * status. The check goes from status to bytes to attributes, and before it reports a match, a
 * difference or a lost hidden mark it reads the source's status once more, so that a change made
 * meanwhile is answered as changed. What it learned can be left in a HandsSourceReading, from
 * which handsFingerprintMoved can later compare fingerprints without reading status and attributes
 * again.
 */
#include "hands-executor/files/HandsCheck.h"

#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/HandsBytes.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileDescriptor.h"

#include <fcntl.h>

namespace hands {

namespace {

// The source is still as it was at `now`: read afresh and unchanged.
bool stillAsAt(const std::string& source, const platform::FileStatus& now, HandsSourceReading* reading) {
    auto again = handsFreshStatus(source);
    // The fresh status is handed out even when it shows a change, and is left empty when it could
    // not be read.
    if (reading) reading->status = again;
    return again && handsUnchanged(*again, now);
}

// Serves both ways of losing the mark: with lostBit false only the status flag is missing and
// hadInvisible is not consulted; with lostBit true the attributes differ as well.
HandsCheck hiddenMarkLost(const std::string& source, const platform::FileStatus& now, bool lostBit, bool hadInvisible,
                          HandsHiddenLoss loss, HandsSourceReading* reading) {
    if (!stillAsAt(source, now, reading)) return HandsCheck::changed();
    if (lostBit && !hadInvisible) return HandsCheck::changed(); // the mark came after the copy started
    return HandsCheck::unhidden(loss);
}

HandsCheck noMatch(const std::string& source, const platform::FileStatus& now) {
    // A difference counts against the copy only while the source is unchanged; otherwise the
    // source may have been altered after it was copied.
    return stillAsAt(source, now, nullptr) ? HandsCheck::differs() : HandsCheck::changed();
}

// The source read afresh, as handsFreshStatus does, but with the descriptor of the
// refreshing open kept for reading its bytes.
struct OpenedSource {
    platform::FileDescriptor descriptor;
    std::optional<platform::FileStatus> status;
};

OpenedSource openAfresh(const std::string& source) {
    OpenedSource opened;
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer, and O_NOFOLLOW makes a
    // symbolic link fail to open. A failed open is no verdict yet, as the status is read by name
    // either way.
    auto file = handsOpenToRead(source, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (file.ok()) opened.descriptor = std::move(file.value());
    // This must follow the open: a name exchanged in between then shows the new item's status.
    auto status = platform::statusOf(source);
    if (status.ok()) opened.status = status.value();
    return opened;
}

} // namespace

HandsCheck handsCheckOriginal(const std::string& source, const platform::FileStatus& before, const std::string& landed,
                              HandsHiddenLoss loss, bool hadInvisible, HandsGeneration generation, HandsSourceReading* reading) {
    // Clears what an earlier check left, so an early return cannot pass on old values.
    if (reading) *reading = {};
    OpenedSource opened = openAfresh(source);
    const auto& now = opened.status;
    if (!now || !handsUnchanged(*now, before)) return HandsCheck::changed();

    if (before.isRegular()) {
        // A name swapped for another file since it was opened no longer shows the
        // recorded item, and the status above already said changed.
        HandsBytes bytes = handsCompareBytes(opened.descriptor.get(), landed, generation);
        switch (bytes.kind) {
        case HandsBytes::Kind::stopped: return HandsCheck::stopped();
        case HandsBytes::Kind::unreadable: return HandsCheck::unreadable(bytes.copy);
        case HandsBytes::Kind::different: return noMatch(source, *now);
        case HandsBytes::Kind::same: break;
        }
    }
    // The caller gets the descriptor before the attributes are read, so it may hold one open even
    // when the verdict is not a match. Without a reading, the next line closes it.
    if (reading) reading->descriptor = std::move(opened.descriptor);
    opened.descriptor.close();

    auto sourceAttributes = handsAttributeReading(source);
    if (!sourceAttributes) return HandsCheck::unreadable(false);
    auto copyAttributes = handsAttributes(landed);
    if (!copyAttributes) return HandsCheck::unreadable(true);
    auto copyStatus = platform::statusOf(landed);
    if (!copyStatus.ok()) return HandsCheck::unreadable(true);
    // Set only once both sides' attributes and the copy's status could be read.
    if (reading) reading->attributes = sourceAttributes;

    bool sourceHidden = handsHidden(*now);
    bool copyHidden = handsHidden(copyStatus.value());
    if (handsSameAttributes(sourceAttributes->snapshot, *copyAttributes, sourceHidden && copyHidden)) {
        // The attributes match, yet the copy lacks the hidden flag. That is a loss only where
        // handsKeepsHidden holds for the landed path; elsewhere the pair still counts as the same.
        if (sourceHidden && !copyHidden && handsKeepsHidden(landed))
            return hiddenMarkLost(source, *now, false, hadInvisible, loss, reading);
        return stillAsAt(source, *now, reading) ? HandsCheck::same() : HandsCheck::changed();
    }
    if (handsLostOnlyInvisible(sourceAttributes->snapshot, *copyAttributes))
        return hiddenMarkLost(source, *now, true, hadInvisible, loss, reading);
    return noMatch(source, *now);
}

namespace {

// An empty result means the fingerprint has not moved. A missing fingerprint on either side is
// unreadable, never a match.
std::optional<HandsCheck> fingerprintVerdict(const std::optional<HandsFingerprint>& recorded,
                                             const std::optional<HandsFingerprint>& now) {
    if (!recorded || !now) return HandsCheck::unreadable(false);
    if (*now == *recorded) return std::nullopt;
    return HandsCheck::changed();
}

} // namespace

std::optional<HandsCheck> handsFingerprintMoved(const std::string& path, const std::optional<HandsFingerprint>& recorded) {
    auto status = platform::statusOf(path);
    // A path whose status cannot be read also gives the empty result, so that result does not
    // prove the item is still there.
    if (!status.ok()) return std::nullopt;
    if (!recorded) return HandsCheck::unreadable(false);
    return fingerprintVerdict(recorded, handsFingerprint(path, status.value()));
}

std::optional<HandsCheck> handsFingerprintMoved(const std::string& path, const std::optional<HandsFingerprint>& recorded,
                                                const HandsSourceReading& reading) {
    // The reading is complete only when the check got as far as its last status lookup with a
    // reading to fill. After noMatch, which passes none, the status is empty and the path is read
    // anew.
    if (!reading.status || !reading.attributes) return handsFingerprintMoved(path, recorded);
    if (!recorded) return HandsCheck::unreadable(false);
    return fingerprintVerdict(recorded, handsFingerprint(path, *reading.status, reading.attributes));
}

} // namespace hands

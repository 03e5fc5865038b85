/*
 * Gives an item a new path on its own volume without replacing what may already have that name.
 * handsRenameOnVolume wraps handsRenameOnVolumeOnly: it settles the hidden flag first, lets the
 * inner call rename, then puts the flag back if the rename lost it. The inner call picks between
 * an exclusive rename and a reservation by what the destination's folder is known to support.
 */
#include "hands-executor/files/RenameOnVolume.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileOperations.h"

#include <cerrno>

namespace hands {

const std::set<std::string>& handsMoveFailureCodes() {
    static const std::set<std::string> codes = {"destination_exists", "cancelled", "original_kept", "left_behind",
                                                "names_collide"};
    return codes;
}

bool handsRenameOnVolume(const std::string& source, const std::string& destination, std::optional<bool> hidden) {
    // Read before the rename, because afterwards the source path no longer names the item. An
    // unreadable source counts as not hidden, and the rename then reports its own error.
    if (!hidden) {
        auto status = platform::statusOf(source);
        hidden = status.ok() && handsHidden(status.value());
    }
    // Moving a hidden /a/notes to /b/notes restores the flag; moving it to /b/plan does not, since
    // the name changed.
    bool restore = *hidden && handsSameSpelling(platform::lastComponent(source), platform::lastComponent(destination));
    bool renamed = handsRenameOnVolumeOnly(source, destination);
    if (renamed && restore) {
        auto landed = platform::statusOf(destination);
        if (landed.ok() && !handsHidden(landed.value()))
            // The item has its new name either way; only its hidden look is lost.
            static_cast<void>(platform::setFileFlags(destination, landed->flags | handsHiddenFlag));
    }
    return renamed;
}

bool handsRenameOnVolumeOnly(const std::string& source, const std::string& destination) {
    HandsAnswer exclusive = handsRenamesExclusively(platform::parentPath(destination));
    if (exclusive == HandsAnswer::no) return handsRenameReserving(source, destination);

    int error = platform::renameExclusive(source, destination);
    switch (error) {
    case 0: return true;
    case EEXIST:
        // A change of case alone, such as note.txt to Note.txt on a volume that ignores case,
        // finds the source itself under the new name. Only then is the replacing rename used.
        if (!handsSameEntry(source, destination)) throw handsDestinationExists();
        if (int plain = platform::renameReplacing(source, destination)) throw handsSystemCallFailure(plain);
        return true;
    case EXDEV: return false;
    case EOPNOTSUPP: // ENOTSUP is the same number on Linux
        return handsRenameReserving(source, destination);
    case EINVAL:
    case ENOSYS:
        // Also what a file system without the exclusive flag answers; only a volume
        // that claimed it must not fall back.
        if (exclusive == HandsAnswer::unknown) return handsRenameReserving(source, destination);
        throw handsSystemCallFailure(error);
    default: throw handsSystemCallFailure(error);
    }
}

} // namespace hands

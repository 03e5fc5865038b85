/*
 * Replaces an existing file or link with a copy of a source or with given text, and sends the
 * previous one to the Trash. The new file is prepared and flushed in a working folder beside the
 * destination, then swapped onto the name, or, where the volume cannot swap, landed after the
 * previous file is moved aside. Until the name is touched a failure clears the working folder;
 * from then on failures keep both files and say where they are. The previous file goes to the
 * Trash only once the new name is flushed, and a source is removed last. The status taken at the
 * start is the identity that later checks compare against.
 */
#include "hands-executor/files/ReplaceFile.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/Flush.h"
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/KeepMetadata.h"
#include "hands-executor/files/RemoveCopied.h"
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/ReplaceSeam.h"
#include "hands-executor/files/WorkingNames.h"
#include "hands-executor/files/WriteText.h"
#include "hands-executor/protocol/PathText.h"
#include "platform/fs/AccessControl.h"
#include "platform/fs/ExchangeEntries.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/Trash.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hands {

using platform::FileStatus;
using platform::Json;

namespace {

// The paths of one replacement.
struct Places {
    std::string parent;   // the destination's folder
    std::string folder;   // the replacement folder beside the destination
    std::string next;     // where the new file is made
    std::string previous; // where the previous file waits for the Trash
    std::string prepared; // next/<name>
    std::string held;     // previous/<name>
};

// Everything lies under the destination's own folder, so the later renames and the swap are meant
// to stay on one volume. For /d/a.txt and a working name W, the new file is made at
// /d/W/next/a.txt and the previous one waits at /d/W/previous/a.txt. Both keep the final name,
// which is also what lets handsRenameOnVolume carry a hidden flag along.
Places placesFor(const std::string& destination) {
    Places places;
    places.parent = platform::parentPath(destination);
    places.folder = platform::joinPath(places.parent, handsWorkingName(handsReplacePrefix));
    places.next = platform::joinPath(places.folder, "next");
    places.previous = platform::joinPath(places.folder, "previous");
    std::string name = platform::lastComponent(destination);
    places.prepared = platform::joinPath(places.next, name);
    places.held = platform::joinPath(places.previous, name);
    return places;
}

// An inode number is unique only within its device, so both are compared. The kind is checked too,
// as a number freed by a removed entry can be given to a new one.
bool sameItem(const FileStatus& a, const FileStatus& b) {
    return a.device == b.device && a.inode == b.inode && a.kind() == b.kind();
}

// A path that cannot be read counts as not holding the item, so callers take the careful branch.
bool isAt(const std::string& path, const FileStatus& remembered) {
    auto now = platform::statusOf(path);
    return now.ok() && sameItem(now.value(), remembered);
}

// The new file takes the previous file's mode, and its owner and access list
// where this process may give them, so replacing never widens who can read it.
void keepAccess(const FileStatus& previous, const std::string& destination, const std::string& prepared) {
    // A link's own mode says nothing about who may read its target, so after a link the new file
    // keeps the mode it was created with.
    if (!previous.isRegular()) return;
    if (previous.uid != ::getuid() || previous.gid != ::getgid())
        ::lchown(prepared.c_str(), previous.uid, previous.gid); // refused unless allowed; the mode still holds
    // Comes after the change of owner, because changing the owner can clear the set-user-ID and
    // set-group-ID bits. The mask drops the file type: 0100644 becomes 0644. Unlike the owner and
    // the access list, a mode that cannot be set stops the replacement.
    if (int error = platform::changeMode(prepared, previous.mode & 07777)) throw handsSystemCallFailure(error);
    auto extended = platform::hasExtendedAccessControl(destination);
    if (!extended.ok() || !extended.value()) return;
    auto list = platform::accessControlText(destination);
    // Where this process may not give the list, the mode copied above still holds.
    if (list.ok()) static_cast<void>(platform::setAccessControlText(prepared, list.value()));
}

// Only empty folders go; one that still holds a file stays, as the failures say.
void removeEmptyFolders(const Places& places) {
    // The outer folder goes last, since it can only be removed once both inner ones are gone.
    // Refusals are ignored, which lets every exit call this whether or not a file still waits
    // inside.
    static_cast<void>(platform::removeFolder(places.next));
    static_cast<void>(platform::removeFolder(places.previous));
    static_cast<void>(platform::removeFolder(places.folder));
}

std::string keepBoth(const std::string& previousAt, const std::string& newAt) {
    return "; the previous file remains at " + previousAt + ", and the prepared new file at " + newAt + "; keep both";
}

// A failure before the previous file was touched: the replacement folder goes,
// unless the previous file is somehow inside it.
Failure preparingFailed(const Places& places, const Failure& failure) {
    // Clearing the whole working folder would delete the user's previous file if it had already
    // been moved in, so here only empty folders go and both paths are reported.
    if (platform::statusOf(places.held).ok()) {
        removeEmptyFolders(places);
        return Failure("action_failed", failure.message + keepBoth(places.held, places.prepared));
    }
    if (handsRemoveStaging(places.folder, std::nullopt)) return failure;
    // The first message may claim that nothing was changed, which no longer holds once a folder is
    // left behind. Cancellation and a taken name are therefore reworded, and the code becomes
    // left_behind with the folder's path attached.
    std::string message = failure.code == "cancelled"            ? "Stopped before replacing the previous file"
                          : failure.code == "destination_exists" ? "A name needed for replacement was already taken"
                                                                 : failure.message;
    message += "; the previous file was not replaced; a prepared copy or staging folder remains at " + places.folder;
    return Failure("left_behind", message, std::nullopt, Json{{"leftover", places.folder}});
}

// The outer folder must already exist; handsReplaceFile makes it first. Mode 0700 keeps other
// users out while the new file has not yet got its final access settings.
void makeReplacementFolders(const Places& places) {
    if (int error = platform::makeFolder(places.next, 0700)) throw handsSystemCallFailure(error);
    if (int error = platform::makeFolder(places.previous, 0700)) throw handsSystemCallFailure(error);
    handsReachedReplaceStep(HandsReplaceStep::folderMade);
}

// The new file: a recorded copy of the source, or the text.
std::unique_ptr<HandsCopyRecord> prepareNewFile(const std::optional<std::string>& source, const std::optional<std::string>& text,
                                                const std::string& destination, const Places& places, const FileStatus& previous,
                                                HandsGeneration generation) {
    // Stays null for text. The caller relies on a record being there when a source was given,
    // since removing that source needs it.
    std::unique_ptr<HandsCopyRecord> record;
    if (source) {
        // A source wins if text is given as well. The copy gets its metadata from the record of
        // the source; only new text takes its access from the file it replaces.
        record = handsCopy(*source, places.prepared, generation, std::nullopt);
        handsKeepCreationDates(*record, generation);
        handsKeepHiddenFlags(*record, places.folder, generation);
        handsKeepFinderInfo(*record, generation);
    } else {
        if (!text) throw Failure("invalid_request", "Replacement needs new contents");
        handsCreateTextFile(places.prepared, *text);
        keepAccess(previous, destination, places.prepared);
    }
    handsReachedReplaceStep(HandsReplaceStep::prepared);
    // Flushed from the inside out: the contents first, then each folder whose entry leads to them.
    // The name is touched only after all of this has succeeded.
    handsFlush(places.prepared, generation);
    handsFlushFolder(places.next);
    handsFlushFolder(places.folder);
    handsFlushFolder(places.parent);
    handsReachedReplaceStep(HandsReplaceStep::flushed);
    return record;
}

// Runs before any folder is made, so its messages can truthfully say that nothing was changed.
void checkSource(const std::string& source, const FileStatus& previous) {
    auto status = platform::statusOf(source);
    if (!status.ok()) throw handsSystemCallFailure(status.error());
    if (!(status->isRegular() || status->isSymbolicLink()) || (status->flags & handsLockedFlags))
        throw Failure("action_failed", "Replacement needs an unlocked source file or link; nothing was changed");
    // Catches two hard links to one file as well as the same path given twice, as both show the
    // same device and inode.
    if (status->device == previous.device && status->inode == previous.inode)
        throw Failure("destination_exists", "Source and destination already name the same file; nothing was changed");
}

// Preparing a large copy can take long, so the destination is looked at again right before the
// swap. A change after this point is caught by checking the entry that was moved aside.
void checkStillPrevious(const std::string& destination, const FileStatus& previous) {
    auto now = platform::statusOf(destination);
    if (!now.ok() || !sameItem(now.value(), previous) || (now->flags & handsLockedFlags))
        throw Failure("action_failed",
                      "The previous file changed identity or became locked while the new file was prepared; it was not replaced");
}

Failure cancelledBeforeLanding() {
    return Failure("cancelled", "Stopped before the copy was put on its name; nothing was changed");
}

// Swaps the prepared file onto the name in one step: true when done, false when
// the volume cannot swap (nothing happened).
bool swapOntoName(const std::string& destination, const Places& places) {
    // After a successful exchange the prepared path holds the previous file, not the new one. A
    // false answer sends the caller to holdThenLand; any other error is thrown while the name
    // still has its old file.
    if (!handsReplaceSwaps()) return false;
    int error = platform::exchangeEntries(places.prepared, destination);
    if (error == 0) return true;
    if (error == EINVAL || error == ENOTSUP || error == ENOSYS) return false;
    throw handsSystemCallFailure(error);
}

// The road of volumes that cannot swap: hold the previous file, then land the new
// one; between the two the name is free.
void holdThenLand(const std::string& destination, const Places& places, const FileStatus& previous, HandsGeneration generation) {
    try {
        if (!handsRenameOnVolume(destination, places.held, std::nullopt))
            throw Failure("action_failed", "The previous file could not be held on its own volume");
    } catch (const Failure& failure) {
        // The previous file has not left its name if this rename failed, so the failure is handled
        // like one during preparation.
        throw preparingFailed(places, failure);
    }
    handsReachedReplaceStep(HandsReplaceStep::held);
    try {
        handsFlushFolder(places.previous);
        handsFlushFolder(places.parent);
    } catch (const Failure& failure) {
        removeEmptyFolders(places);
        throw Failure("action_failed", failure.message + keepBoth(places.held, places.prepared));
    }
    // The rename took whatever had the name at that moment. If that was not the remembered file,
    // the work stops with both entries kept, since neither can be judged disposable.
    if (!isAt(places.held, previous)) {
        removeEmptyFolders(places);
        throw Failure("action_failed", "The previous name changed during replacement; the held entry remains at " + places.held +
                                           " and the prepared new file at " + places.prepared + "; neither was removed");
    }
    try {
        // Cancelling here still goes through the handler below, so the previous file gets its name
        // back if the name is free.
        if (!generation.current()) throw cancelledBeforeLanding();
        if (!handsRenameOnVolume(places.prepared, destination, std::nullopt))
            throw Failure("action_failed", "The new file could not land on its own volume");
    } catch (const Failure& failure) {
        std::string start = failure.code == "destination_exists"
                                ? "Another file took the destination name before the new file landed"
                            : failure.code == "cancelled" ? "Stopped before the prepared new file landed"
                                                          : failure.message;
        bool restored = false;
        // Restoring is tried only while the name is empty, and the rename used does not replace
        // either, so a newcomer that takes the name in between survives. If restoring fails, the
        // first failure is still the one reported, along with both paths.
        if (handsGone(destination)) {
            try {
                restored = handsRenameOnVolume(places.held, destination, std::nullopt);
            } catch (const Failure&) {
            }
        }
        removeEmptyFolders(places);
        if (restored)
            throw Failure("action_failed", start + "; the previous file was restored at " + destination +
                                               "; the prepared new file remains at " + places.prepared);
        throw Failure("action_failed", start + keepBoth(places.held, places.prepared));
    }
    handsReachedReplaceStep(HandsReplaceStep::landed);
}

// The source of a move that replaced a file goes once it is checked against the
// new file; what stays is reported with where the previous file went.
void removeReplacingSource(const HandsCopyRecord& record, const std::string& source, const Places& places,
                           const std::string& destination, const std::optional<std::string>& trashPath,
                           HandsGeneration generation) {
    std::string trashNote = trashPath ? " at " + *trashPath : "";
    // The record lists copy paths under the prepared path, where the copy was made, while the file
    // now sits at the destination. Both are passed so that one prefix can be exchanged for the
    // other.
    HandsRemoval removal = handsRemoveCopied(record, source, places.prepared, destination, generation);
    if (removal.kind == HandsRemoval::Kind::removed) return;
    removeEmptyFolders(places);
    if (removal.kind == HandsRemoval::Kind::stopped)
        throw Failure("original_kept",
                      "Stopped after replacement: the new file is at " + destination +
                          ", the previous destination file is in Trash" + trashNote + ", and source " + source +
                          " stays; keep both source and destination until compared",
                      std::nullopt, Json{{"to", destination}, {"kept", "stopped"}});
    // Anything that was neither removed nor stopped must carry the kept item, whose own failure is
    // extended with where the previous file went.
    Failure kept = removal.kept->failure(destination, removal.partial);
    kept.message += "; the previous destination file is in Trash" + trashNote;
    throw kept;
}

} // namespace

// Needs an existing destination: a missing one fails at the first status call. The replaced list
// gets its entry only after the previous file has reached the Trash.
void handsReplaceFile(const std::optional<std::string>& source, const std::optional<std::string>& text,
                      const std::string& destination, HandsGeneration generation, const platform::Clock& clock, Json& replaced) {
    auto before = platform::statusOf(destination);
    if (!before.ok()) throw handsSystemCallFailure(before.error());
    const FileStatus previous = before.value();
    if (!previous.isRegular() && !previous.isSymbolicLink())
        throw Failure("action_failed", "Replacement names a file or link, never a folder; nothing was changed");
    if (previous.flags & handsLockedFlags) throw Failure("action_failed", "The previous file is locked; nothing was changed");
    if (source) checkSource(*source, previous);

    Places places = placesFor(destination);
    if (int error = platform::makeFolder(places.folder, 0700)) throw handsSystemCallFailure(error);
    // Held for the replacement's life: the lock tells a sweep in another run that
    // the folder is in use; it ends with the process.
    auto lock = platform::openFolder(places.folder);
    if (lock.ok()) static_cast<void>(platform::lockExclusiveNow(lock->get())); // a volume without locks still replaces

    bool swapped = false;
    std::unique_ptr<HandsCopyRecord> record;
    // Nothing in this block moves the previous file unless the swap succeeds, and the swap is its
    // last step. Any failure caught here can therefore clear the working folder.
    try {
        makeReplacementFolders(places);
        record = prepareNewFile(source, text, destination, places, previous, generation);
        if (!generation.current()) throw cancelledBeforeLanding();
        checkStillPrevious(destination, previous);
        swapped = swapOntoName(destination, places);
    } catch (const Failure& failure) {
        throw preparingFailed(places, failure);
    }

    // Where the previous file now waits.
    std::string waiting = places.held;
    if (swapped) {
        handsReachedReplaceStep(HandsReplaceStep::landed);
        // The swap left the previous file in next, and this moves it to previous. If that fails it
        // simply waits where it is, and the flush, the check and the Trash below all follow the
        // path in waiting.
        waiting = platform::renameExclusive(places.prepared, places.held) == 0 ? places.held : places.prepared;
        handsReachedReplaceStep(HandsReplaceStep::held);
    } else {
        holdThenLand(destination, places, previous, generation);
    }

    // With a source the caller must hear that the source is still there.
    auto afterLanding = [&](const std::string& message, bool stopped) {
        removeEmptyFolders(places);
        if (!source) return Failure("action_failed", message);
        return Failure("original_kept", message, std::nullopt,
                       Json{{"to", destination}, {"kept", stopped ? "stopped" : "unchecked"}});
    };
    try {
        handsFlushFolder(places.parent);
        // On the other road holdThenLand has already flushed the holding folder, so only a swap
        // needs it here.
        if (swapped) handsFlushFolder(platform::parentPath(waiting));
    } catch (const Failure& failure) {
        throw afterLanding("New file is at " + destination + ", but its directory was not confirmed (" + failure.message +
                               "); the previous file remains at " + waiting + "; keep both",
                           false);
    }
    // Only for a swap, as holdThenLand makes the same check before it lands the new file.
    if (swapped && !isAt(waiting, previous)) {
        // Something else had the name when the swap happened; it is kept, never trashed.
        throw afterLanding("The previous name changed during replacement; the held entry remains at " + waiting +
                               " and the new file is at " + destination + "; neither was removed",
                           false);
    }
    // The last point at which cancelling leaves the previous file out of the Trash.
    if (!generation.current())
        throw afterLanding("Stopped after the new file landed at " + destination + "; the previous file remains at " + waiting +
                               "; keep both and do not repeat the write",
                           true);

    auto trashed = platform::moveToTrash(waiting, clock.now(), destination);
    if (!trashed.ok())
        throw afterLanding("New file is at " + destination + ", but the previous file could not go to Trash (" + trashed.message +
                               "); it remains at " + waiting + "; keep both and do not repeat the write",
                           false);
    handsReachedReplaceStep(HandsReplaceStep::trashed);
    Json entry = {{"path", pathText(destination)}};
    if (trashed.trashPath) entry["trashPath"] = pathText(*trashed.trashPath);
    // Added before the source is removed, so a failure there still leaves the caller with the
    // record of what was replaced and where it went.
    replaced.push_back(std::move(entry));
    if (source) removeReplacingSource(*record, *source, places, destination, trashed.trashPath, generation);
    removeEmptyFolders(places);
    handsReachedReplaceStep(HandsReplaceStep::ended);
}

} // namespace hands

#include "hands-executor/files/MoveAcrossVolumes.h"

#include "hands-executor/files/CopyFailures.h"
#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/Flush.h"
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/KeepMetadata.h"
#include "hands-executor/files/MoveSeam.h"
#include "hands-executor/files/RemoveCopied.h"
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/Volumes.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/VolumeCapabilities.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace hands {

namespace {

using platform::FollowLinks;

Failure stoppedAfterLanding(const std::string& destination) {
    return Failure("original_kept",
                   "Stopped after the copy was put on its name, before any original was removed: the original is "
                   "still in place, untouched by Vesk, beside the copy; it was not fully checked against the copy, and "
                   "it may hold changes made during the move that the copy lacks: keep both until they are compared",
                   std::nullopt, platform::Json{{"to", destination}, {"kept", "stopped"}});
}

Failure stoppedWhileRemoving(const std::string& destination) {
    return Failure("original_kept",
                   "Stopped while the originals were checked and removed: other originals of this item already went, "
                   "so what is left where it was is partial; not all of it was checked against its copy, and it may "
                   "hold changes made during the move that the copy lacks: keep both until they are compared",
                   std::nullopt, platform::Json{{"to", destination}, {"kept", "stopped"}, {"partial", true}});
}

// A destination inside the source would take the copy into the copy, level by
// level: refused before anything is written, as a rename on one volume refuses
// it, also where a mount or a link between them puts the destination on another
// volume, and where a bind mount shows a part of the source elsewhere. Where the
// ancestors cannot be read the copy finds out for itself.
void refuseCopyIntoItself(const std::string& source, const std::string& parent, bool copyVolume) {
    auto item = platform::statusOf(source, copyVolume ? FollowLinks::yes : FollowLinks::no);
    if (!item.ok() && copyVolume) throw Failure("action_failed", handsFileError(item.error()));
    if (!item.ok()) return; // the copy says why it cannot start
    Failure intoItself =
        copyVolume ? Failure("action_failed", "A whole volume cannot be copied into itself; choose a folder on another volume")
                   : handsSystemCallFailure(EINVAL);
    if (copyVolume) {
        auto folder = platform::statusOf(parent, FollowLinks::yes);
        if (!folder.ok()) throw Failure("action_failed", handsFileError(folder.error()));
        if (item->device == folder->device) throw intoItself;
    }
    if (!item->isDirectory()) return;
    auto inside = platform::folderLiesWithin(parent, source);
    if (inside.ok() && inside.value()) throw intoItself;
}

// One move's staging folder: made, held locked for the move's life, and removed
// (or listed as a leftover) on every way out.
class Staging {
public:
    explicit Staging(const std::string& parent) : path_(platform::joinPath(parent, handsWorkingName(handsStagingPrefix))) {
        if (int error = platform::makeFolder(path_, 0700))
            throw Failure("action_failed", handsFileError(error) + "; nothing was changed");
        auto held = platform::openFolder(path_);
        if (held.ok()) {
            descriptor_ = std::move(held.value());
            // A volume without locks is swept anyway: the lock only keeps sweeps off live work.
            static_cast<void>(platform::lockExclusiveNow(descriptor_.get()));
        }
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    ~Staging() {
        descriptor_.close();
        if (handsRemoveStaging(path_, std::nullopt)) return;
        auto& leftovers = handsLeftovers();
        if (!reported_ && std::find(leftovers.begin(), leftovers.end(), path_) == leftovers.end()) leftovers.push_back(path_);
    }

    const std::string& path() const { return path_; }

    // Once the copy has its name the folder is empty; what it now records lets a
    // later run that finds it say what this move left if the move never ends.
    // Without the record that run only knows less.
    void recordLanded(const std::string& source, const std::string& destination) {
        auto record = platform::createExclusive(platform::joinPath(path_, handsLandedRecord), O_WRONLY | O_CLOEXEC, 0600);
        if (!record.ok()) return;
        std::string text = source + '\0' + destination + '\0';
        static_cast<void>(platform::writeToFile(record->get(), text));
    }

    // The failure to throw: with the staging folder gone, unchanged; otherwise one
    // that names the folder left behind.
    Failure failed(const Failure& failure) {
        if (handsRemoveStaging(path_, std::nullopt)) return failure;
        reported_ = true;
        return Failure("left_behind", failure.message + "; a copy Vesk made could not be removed from that folder", std::nullopt,
                       platform::Json{{"leftover", path_}});
    }

private:
    std::string path_;
    platform::FileDescriptor descriptor_;
    bool reported_ = false;
};

bool sourceWasHidden(const HandsCopyRecord& record, const std::string& source) {
    for (const auto& item : record.items)
        if (item.source == source) return handsHidden(item.before);
    auto now = platform::statusOf(source);
    return now.ok() && handsHidden(now.value());
}

void land(Staging& staging, const std::string& copyPath, const std::string& destination, bool hidden) {
    bool renamed = false;
    try {
        renamed = handsRenameOnVolume(copyPath, destination, hidden);
    } catch (const Failure& failure) {
        if (failure.code == "left_behind") throw;
        if (failure.code == "action_failed")
            throw staging.failed(
                Failure("action_failed", "The copy could not be put on its name (" + failure.message + "); nothing was changed"));
        throw staging.failed(Failure(failure.code, failure.message));
    }
    if (!renamed) throw staging.failed(Failure("action_failed", "The copy could not be put on its name; nothing was changed"));
}

} // namespace

std::vector<std::string> handsMoveAcrossVolumes(const std::string& source, const std::string& destination,
                                                HandsGeneration generation, bool copyVolume) {
    const std::string parent = platform::parentPath(destination);
    refuseCopyIntoItself(source, parent, copyVolume);
    // Swept first, so that what an interrupted move left never blocks its retry.
    handsSweepStaging(parent, generation);
    if (handsTaken(destination)) handsClearLeftoverReservation(destination);
    if (!generation.current()) throw handsStoppedBeforeLanding();

    Staging staging(parent);
    handsReachedMoveStep(HandsMoveStep::staged, staging.path());
    const std::string copyPath = platform::joinPath(staging.path(), platform::lastComponent(destination));

    std::unique_ptr<HandsCopyRecord> record;
    try {
        record = handsCopy(source, copyPath, generation, copyVolume ? std::optional<std::string>(source) : std::nullopt);
        handsKeepCreationDates(*record, generation);
        handsKeepHiddenFlags(*record, staging.path(), generation);
        handsKeepFinderInfo(*record, generation);
        handsFlush(copyPath, generation);
        if (!handsTaken(copyPath)) throw Failure("action_failed", "The copy went missing; nothing was changed");
        if (!generation.current()) throw handsStoppedBeforeLanding();
    } catch (const Failure& failure) {
        throw staging.failed(failure);
    }
    handsReachedMoveStep(HandsMoveStep::flushed, copyPath);

    bool hidden = sourceWasHidden(*record, source);
    land(staging, copyPath, destination, hidden);
    if (hidden && handsVolumeCapability(destination, platform::volumeCapability::hiddenFiles, true) == HandsAnswer::yes) {
        auto landed = platform::statusOf(destination);
        if (landed.ok() && !handsHidden(landed.value())) {
            // The checks ask by the copy's path while it was made.
            record->hiddenRefused.insert(destination);
            record->hiddenRefused.insert(copyPath);
        }
    }
    try {
        handsFlushFolder(parent);
    } catch (const Failure& failure) {
        throw Failure("original_kept",
                      "The copy was put on its name, but the disk did not confirm it (" + failure.message +
                          "), so the original stays where it was, untouched: keep both",
                      std::nullopt, platform::Json{{"to", destination}, {"kept", "unchecked"}});
    }
    handsReachedMoveStep(HandsMoveStep::landed, destination);
    if (!generation.current()) throw stoppedAfterLanding(destination);

    if (copyVolume) {
        // A set keeps its names sorted already.
        return {record->skippedVolumeMetadata.begin(), record->skippedVolumeMetadata.end()};
    }
    staging.recordLanded(source, destination);
    HandsRemoval removal = handsRemoveCopied(*record, source, copyPath, destination, generation);
    switch (removal.kind) {
    case HandsRemoval::Kind::kept: throw removal.kept->failure(destination, removal.partial);
    case HandsRemoval::Kind::stopped:
        throw removal.removedAny ? stoppedWhileRemoving(destination) : stoppedAfterLanding(destination);
    case HandsRemoval::Kind::removed: break;
    }
    return {};
}

} // namespace hands

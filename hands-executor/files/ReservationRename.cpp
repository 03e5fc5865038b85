/*
 * Gives an item a new name by making an empty placeholder there exclusively and then renaming over
 * it, so that an item already holding the name is refused, not replaced. The intent record comes
 * before the placeholder and goes after the rename, so a crash at any step between leaves a note
 * of what was under way. A name taken beforehand is freed only when it holds an earlier crash's
 * placeholder that no running operation claims. When the rename fails, the placeholder is removed
 * again before the outcome is reported.
 */
#include "hands-executor/files/ReservationRename.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/IntentRecord.h"
#include "hands-executor/files/ReservationSeam.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/FileOperations.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hands {

namespace {

using platform::FileStatus;

// Tells whether the item at the destination is still the placeholder made here, so that a failed
// rename never removes something that took the name meanwhile.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Empty as a moved item: a folder whose listing succeeds with no name, or any
// other item of size 0.
bool isEmptyItem(const std::string& path, const FileStatus& status) {
    if (status.isDirectory()) {
        auto names = handsEntries(path);
        return names && names->empty();
    }
    return status.size == 0;
}

// Another running operation's intent record names `name` in the folder. Its
// placeholder is live work, not a leftover, whatever its date says.
bool heldByLiveIntent(const std::string& folder, const std::string& name) {
    auto names = handsEntries(folder);
    if (!names) return false;
    for (const auto& entry : *names) {
        if (!handsIsIntentName(entry)) continue;
        auto record = platform::openFile(platform::joinPath(folder, entry), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (!record.ok()) continue;
        // Taking the lock proves the record's owner is gone. Any error, even from a volume without
        // locks, counts as held, which errs towards keeping the placeholder.
        if (platform::lockExclusiveNow(record->get()) == 0) continue; // nobody holds it
        auto text = platform::readAll(record->get());
        // The first line is the destination name; without a line end the whole text is compared. A
        // record still empty gives "", which matches no name.
        if (text.ok() && text->substr(0, text->find('\n')) == name) return true;
    }
    return false;
}

Failure leftBehind(const std::string& message, const std::string& path) {
    return Failure("left_behind", message, std::nullopt, platform::Json{{"leftover", path}});
}

// The intent record of one reservation, ended on every way out.
class IntentScope {
public:
    explicit IntentScope(std::optional<HandsIntent> intent) : intent_(std::move(intent)) {}
    ~IntentScope() { end(); }
    // Resetting makes a second call do nothing, so the destructor is harmless after an explicit
    // end and still covers each throw.
    void end() {
        if (intent_) handsEndIntent(*intent_);
        intent_.reset();
    }

private:
    std::optional<HandsIntent> intent_;
};

// The kind must match the source's: a rename puts a folder only over an empty folder, and a file
// only over something that is not a folder.
Identity makePlaceholder(const std::string& destination, const FileStatus& source) {
    if (source.isDirectory()) {
        if (int error = platform::makeFolder(destination, 0700)) throw handsReservationFailure(error);
        // A placeholder without its date is still removed by the record's sweep, by
        // its birth time; only the later check by date misses it.
        static_cast<void>(platform::setTimes(destination, handsReservationTime, handsReservationTime));
        auto made = platform::statusOf(destination);
        if (!made.ok()) throw handsSystemCallFailure(made.error());
        return {made->device, made->inode};
    }
    auto file = platform::createExclusive(destination, O_WRONLY, 0600);
    if (!file.ok()) throw handsReservationFailure(file.error());
    static_cast<void>(platform::setTimes(file->get(), handsReservationTime, handsReservationTime)); // as above
    auto made = platform::statusOf(file->get());
    return made.ok() ? Identity{made->device, made->inode} : Identity{};
}

} // namespace

std::vector<std::string>& handsCleared() {
    static std::vector<std::string> cleared;
    return cleared;
}

bool handsIsLeftoverReservation(const std::string& path) {
    auto status = platform::statusOf(path);
    if (!status.ok() || status->uid != ::getuid() || status->modified != handsReservationTime) return false;
    if (status->isRegular()) return status->size == 0;
    if (status->isDirectory()) {
        auto names = handsEntries(path);
        return names && names->empty();
    }
    return false;
}

void handsClearLeftoverReservation(const std::string& path) {
    // The date test comes first because another operation's fresh placeholder passes it too; only
    // the locked record tells the two apart.
    if (!handsIsLeftoverReservation(path) || heldByLiveIntent(platform::parentPath(path), platform::lastComponent(path)))
        throw handsDestinationExists();
    if (platform::removeFile(path) == 0 || platform::removeFolder(path) == 0) {
        handsCleared().push_back(path);
        return;
    }
    throw leftBehind("An empty placeholder Vesk left at that name earlier could not be removed; nothing was changed", path);
}

bool handsRenameReserving(const std::string& source, const std::string& destination) {
    auto moved = platform::statusOf(source);
    if (!moved.ok()) throw handsSystemCallFailure(moved.error());
    const std::string folder = platform::parentPath(destination);
    // The link is followed here because the item would land on the volume the folder really is on,
    // not the one holding the link.
    auto parent = platform::statusOf(folder, platform::FollowLinks::yes);
    if (!parent.ok()) throw handsSystemCallFailure(parent.error());
    // Decided before anything is written, so false leaves both paths untouched.
    if (moved->device != parent->device) return false;

    if (platform::statusOf(destination).ok()) {
        // Both paths can reach one entry, as when "a.txt" becomes "A.txt" on a volume that ignores
        // case. The name is then taken by the item itself, so no placeholder could be made, and a
        // direct rename replaces nothing else.
        if (handsSameEntry(source, destination)) {
            if (int error = platform::renameReplacing(source, destination)) throw handsSystemCallFailure(error);
            return true;
        }
        handsClearLeftoverReservation(destination);
    }

    // The record must say whether the item is itself empty. If a zero-byte file is renamed and a
    // crash follows before the record ends, the sweep finds an empty file at the destination and
    // would otherwise take it for the placeholder.
    bool empty = isEmptyItem(source, moved.value());
    IntentScope intent(handsBeginIntent(folder, platform::lastComponent(destination), moved.value(), empty));
    Identity placeholder = makePlaceholder(destination, moved.value());
    handsReachedStep(HandsReservationStep::placeholderMade);

    int renameError = platform::renameReplacing(source, destination);
    if (renameError == 0) {
        handsReachedStep(HandsReservationStep::renamed);
        intent.end();
        handsReachedStep(HandsReservationStep::ended);
        return true;
    }

    // The record is still in place during this cleanup and ends only when the scope is left, so a
    // crash here can still be swept.
    auto there = platform::statusOf(destination);
    if (there.ok() && there->device == placeholder.device && there->inode == placeholder.inode) {
        int removal = moved->isDirectory() ? platform::removeFolder(destination) : platform::removeFile(destination);
        if (removal != 0)
            throw leftBehind(handsFileError(renameError) + "; an empty placeholder Vesk made is still at that name", destination);
    }
    // Equal device numbers do not rule this out: Linux refuses renames between two bind mounts of
    // one file system.
    if (renameError == EXDEV) return false;
    throw handsSystemCallFailure(renameError);
}

} // namespace hands

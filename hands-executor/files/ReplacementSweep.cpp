#include "hands-executor/files/ReplacementSweep.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/core/Clock.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/Trash.h"

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace hands {

namespace {

using platform::FileStatus;
using platform::TimeStamp;

// What one replacement folder holds: at most one item in "next" and one in
// "previous", both of the destination's name.
struct Leftover {
    std::string name;
    std::optional<std::string> next;
    std::optional<std::string> previous;
};

// The single entry of one of the two inner folders; none when it is empty,
// nothing at all when it holds more or is not a plain folder.
std::optional<std::optional<std::string>> onlyEntry(const std::string& folder) {
    auto status = platform::statusOf(folder);
    if (!status.ok()) return std::optional<std::string>();
    if (!status->isDirectory()) return std::nullopt;
    auto names = handsEntries(folder);
    if (!names || names->size() > 1) return std::nullopt;
    if (names->empty()) return std::optional<std::string>();
    return std::optional<std::string>(names->front());
}

std::optional<Leftover> readLeftover(const std::string& folder) {
    auto names = handsEntries(folder);
    if (!names) return std::nullopt;
    for (const auto& name : *names)
        if (name != "next" && name != "previous") return std::nullopt;
    auto next = onlyEntry(platform::joinPath(folder, "next"));
    auto previous = onlyEntry(platform::joinPath(folder, "previous"));
    if (!next || !previous) return std::nullopt;
    if (*next && *previous && **next != **previous) return std::nullopt;
    Leftover leftover;
    leftover.name = *next ? **next : *previous ? **previous : "";
    if (*next) leftover.next = platform::joinPath(platform::joinPath(folder, "next"), **next);
    if (*previous) leftover.previous = platform::joinPath(platform::joinPath(folder, "previous"), **previous);
    return leftover;
}

bool before(const TimeStamp& a, const TimeStamp& b) {
    return a.seconds < b.seconds || (a.seconds == b.seconds && a.nanoseconds < b.nanoseconds);
}

// The previous file goes back to its free name, else to the Trash; true when it
// no longer waits in the folder.
bool settlePrevious(const std::string& waiting, const std::string& destination) {
    if (handsGone(destination) && platform::renameExclusive(waiting, destination) == 0) return true;
    return platform::moveToTrash(waiting, platform::RealClock().now(), destination).ok();
}

// The item in "next" is the prepared new file while the previous file still has
// the name, and the previous file once the two were swapped. Birth times tell
// them apart: the prepared file was made after the folder, the previous file
// before it. When that cannot be told, it is kept as the previous file is.
bool isPreparedCopy(const std::string& item, const std::string& destination, const FileStatus& folder) {
    auto made = platform::statusOf(item);
    auto named = platform::statusOf(destination);
    if (!made.ok() || !named.ok() || !made->born || !named->born || !folder.born) return false;
    return !before(*made->born, *folder.born) && before(*named->born, *folder.born);
}

void settle(const std::string& path, const FileStatus& status, const std::string& parent) {
    auto leftover = readLeftover(path);
    if (!leftover) return;
    std::string destination = platform::joinPath(parent, leftover->name);
    if (leftover->previous) {
        if (!settlePrevious(*leftover->previous, destination)) return;
        // A prepared copy that stays keeps the folder, which the next sweep settles.
        if (leftover->next) static_cast<void>(platform::removeFile(*leftover->next));
    } else if (leftover->next) {
        if (isPreparedCopy(*leftover->next, destination, status))
            static_cast<void>(platform::removeFile(*leftover->next));
        else if (!settlePrevious(*leftover->next, destination))
            return;
    }
    // Only empty folders go; one that still holds a file waits for the next sweep.
    static_cast<void>(platform::removeFolder(platform::joinPath(path, "next")));
    static_cast<void>(platform::removeFolder(platform::joinPath(path, "previous")));
    static_cast<void>(platform::removeFolder(path));
}

} // namespace

void handsSweepReplacement(const std::string& folder, const std::string& name) {
    std::string path = platform::joinPath(folder, name);
    auto status = platform::statusOf(path);
    if (!status.ok() || !status->isDirectory() || status->uid != ::getuid()) return;
    auto held = platform::openFolder(path);
    if (!held.ok()) return;
    int lock = platform::lockExclusiveNow(held->get());
    if (lock != 0 && lock != EOPNOTSUPP) return; // a running replacement holds it
    settle(path, status.value(), folder);
}

} // namespace hands

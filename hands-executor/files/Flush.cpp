#include "hands-executor/files/Flush.h"

#include "hands-executor/files/CopyFailures.h"
#include "hands-executor/files/FolderWalk.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileStatus.h"

#include <cerrno>
#include <fcntl.h>

namespace hands {

namespace {

bool notDone(int error) {
    return handsSyncNotDone().contains(error);
}

std::vector<std::string> itemsToFlush(const std::string& path) {
    std::vector<std::string> items{path};
    auto status = platform::statusOf(path);
    if (status.ok() && status->isDirectory()) {
        auto beneath = handsWalk(path, std::nullopt);
        items.insert(items.end(), beneath.begin(), beneath.end());
    }
    return items;
}

} // namespace

const std::set<int>& handsSyncNotDone() {
    static const std::set<int> numbers = {ENOTSUP, EOPNOTSUPP, EINVAL, ENOTTY};
    return numbers;
}

void handsFlush(const std::string& path, HandsGeneration generation) {
    platform::FileDescriptor kept; // the one last flushed; closed on every way out
    for (const auto& item : itemsToFlush(path)) {
        if (!generation.current()) throw handsStoppedBeforeLanding();
        auto status = platform::statusOf(item);
        if (!status.ok() || !(status->isRegular() || status->isDirectory())) continue;
        auto opened = platform::openFile(item, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (!opened.ok()) throw handsFlushFailure(opened.error());
        if (int error = platform::syncFile(opened->get())) {
            if (status->isRegular() || !notDone(error)) throw handsFlushFailure(error);
        }
        kept = std::move(opened.value());
    }
    if (!kept.isOpen()) return;
    // One full flush after all the others empties the drive's cache for all of them.
    if (int error = platform::fullSync(kept.get()); error != 0 && !notDone(error)) throw handsFlushFailure(error);
}

void handsFlushFolder(const std::string& path) {
    auto folder = platform::openFile(path, O_RDONLY | O_DIRECTORY);
    if (!folder.ok()) throw handsFlushFailure(folder.error());
    if (int error = platform::syncFile(folder->get()); error != 0 && !notDone(error)) throw handsFlushFailure(error);
    if (int error = platform::fullSync(folder->get()); error != 0 && !notDone(error)) throw handsFlushFailure(error);
}

} // namespace hands

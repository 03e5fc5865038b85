#include "hands-executor/files/Flush.h"

#include "hands-executor/files/CopyFailures.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileStatus.h"

#include <cerrno>
#include <fcntl.h>

namespace hands {

namespace {

bool notDone(int error) { return handsSyncNotDone().contains(error); }

// A tree is flushed with its whole volume in one pass: on Linux every fsync is
// a journal commit and a flush of the drive's cache, so one per item would cost
// a thousand flushes where one serves. Only folders are opened.
void flushTree(const std::string& path) {
    auto opened = platform::openFile(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (!opened.ok()) throw handsFlushFailure(opened.error());
    if (int error = platform::syncVolume(opened->get()); error != 0 && !notDone(error)) throw handsFlushFailure(error);
}

} // namespace

const std::set<int>& handsSyncNotDone() {
    static const std::set<int> numbers = {ENOTSUP, EOPNOTSUPP, EINVAL, ENOTTY};
    return numbers;
}

void handsFlush(const std::string& path, HandsGeneration generation) {
    if (!generation.current()) throw handsStoppedBeforeLanding();
    auto status = platform::statusOf(path);
    if (!status.ok() || !(status->isRegular() || status->isDirectory())) return;
    if (status->isDirectory()) return flushTree(path);
    auto opened = platform::openFile(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!opened.ok()) throw handsFlushFailure(opened.error());
    if (int error = platform::fullSync(opened->get())) throw handsFlushFailure(error);
}

void handsFlushFolder(const std::string& path) {
    auto folder = platform::openFile(path, O_RDONLY | O_DIRECTORY);
    if (!folder.ok()) throw handsFlushFailure(folder.error());
    if (int error = platform::syncFile(folder->get()); error != 0 && !notDone(error)) throw handsFlushFailure(error);
    if (int error = platform::fullSync(folder->get()); error != 0 && !notDone(error)) throw handsFlushFailure(error);
}

} // namespace hands

#include "platform/fs/FileData.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace platform {

namespace {

// Large enough that a read and a write cost little per byte, small enough to
// stay in the cache.
constexpr std::size_t bufferSize = 256 * 1024;
constexpr std::size_t rangeChunk = 1 << 30;
constexpr int fallBack = -1;
// Smaller files are left to the flush, which writes many of them in one pass: a
// start of its own for each would cost a request to the device each.
constexpr std::int64_t earlyWritebackBytes = 64 << 10;

// Answers of copy_file_range (and of sendfile) that mean "not between these two
// files", never a failed copy.
bool cannotCopyRange(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF || error == ETXTBSY;
}

} // namespace

int DataCopier::copy(int from, int to, std::int64_t knownSize) {
    // A file that fits one buffer is read in one go: announcing the order would
    // cost a call for nothing, thousands of times over in a tree of small files.
    if (knownSize < 0 || knownSize > static_cast<std::int64_t>(bufferSize)) ::posix_fadvise(from, 0, 0, POSIX_FADV_SEQUENTIAL);
    copied_ = 0;
    int answer = rangesWork_ ? copyRanges(from, to) : fallBack;
    if (answer == fallBack && sendingWorks_) answer = send(from, to);
    if (answer == fallBack) answer = readAndWrite(from, to);
    // Only a start: the disk writes the file while the next ones are copied, and the
    // caller's flush waits for less. A write error still shows at that flush.
    if (answer == 0 && copied_ >= earlyWritebackBytes) ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
    return answer;
}

int DataCopier::copyRanges(int from, int to) {
    bool copiedAny = false;
    for (;;) {
        ssize_t copied;
        if (int planned = plannedFsFault(FsCall::copyRange)) {
            copied = -1;
            errno = planned;
        } else {
            copied = ::copy_file_range(from, nullptr, to, nullptr, rangeChunk, 0);
        }
        if (copied > 0) {
            copiedAny = true;
            copied_ += copied;
            continue;
        }
        // Nothing at all: an empty file, or one whose size lies (procfs); reading tells.
        if (copied == 0) return copiedAny ? 0 : fallBack;
        if (errno == EINTR) continue;
        if (copiedAny || !cannotCopyRange(errno)) return errno;
        if (errno == EXDEV || errno == ENOSYS) rangesWork_ = false; // the same for every file of this copy
        return fallBack;
    }
}

// Across volumes the kernel moves the pages from one file into the other itself:
// one copy of each byte where reading and writing make two.
int DataCopier::send(int from, int to) {
    bool sentAny = false;
    for (;;) {
        ssize_t sent;
        if (int planned = plannedFsFault(FsCall::write)) {
            sent = -1;
            errno = planned;
        } else {
            sent = ::sendfile(to, from, nullptr, rangeChunk);
        }
        if (sent > 0) {
            sentAny = true;
            copied_ += sent;
            continue;
        }
        if (sent == 0) return sentAny ? 0 : fallBack;
        if (errno == EINTR) continue;
        if (sentAny || !cannotCopyRange(errno)) return errno;
        if (errno == ENOSYS) sendingWorks_ = false;
        return fallBack;
    }
}

int DataCopier::readAndWrite(int from, int to) {
    if (!buffer_) buffer_ = std::make_unique<char[]>(bufferSize);
    for (;;) {
        ssize_t count = ::read(from, buffer_.get(), bufferSize);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return 0;
        if (int error = writeToFile(to, std::string_view(buffer_.get(), static_cast<std::size_t>(count)))) return error;
        copied_ += count;
    }
}

} // namespace platform

#include "platform/fs/FileData.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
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

constexpr std::int64_t toTheEnd = -1;

// What one call asks for: the rest of the span (`left`, negative for the rest of
// the file), at most `chunk`.
std::size_t askFor(std::int64_t left, std::size_t chunk) {
    return left < 0 ? chunk : static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk)));
}

// A file on fewer blocks than its length has holes. One block is too small to
// hold one, and smaller files need no look.
bool hasHoles(int from, std::int64_t knownSize) {
    constexpr std::int64_t blockBytes = 4096;
    if (knownSize >= 0 && knownSize <= blockBytes) return false;
    struct stat status {};
    return ::fstat(from, &status) == 0 && S_ISREG(status.st_mode) && status.st_blocks * 512 < status.st_size;
}

// The copy's last hole: its length set past the data written.
int setSize(int to, off_t size) {
    if (int planned = plannedFsFault(FsCall::write)) return planned;
    return ::ftruncate(to, size) == 0 ? 0 : errno;
}

} // namespace

int DataCopier::copy(int from, int to, std::int64_t knownSize) {
    // A file that fits one buffer is read in one go: announcing the order would
    // cost a call for nothing, thousands of times over in a tree of small files.
    if (knownSize < 0 || knownSize > static_cast<std::int64_t>(bufferSize)) ::posix_fadvise(from, 0, 0, POSIX_FADV_SEQUENTIAL);
    copied_ = 0;
    int answer = hasHoles(from, knownSize) ? copyExtents(from, to) : copySpan(from, to, toTheEnd);
    // Only a start: the disk writes the file while the next ones are copied, and the
    // caller's flush waits for less. A write error still shows at that flush.
    if (answer == 0 && copied_ >= earlyWritebackBytes) ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
    return answer;
}

int DataCopier::copySpan(int from, int to, std::int64_t length) {
    int answer = rangesWork_ ? copyRanges(from, to, length) : fallBack;
    if (answer == fallBack && sendingWorks_) answer = send(from, to, length);
    if (answer == fallBack) answer = readAndWrite(from, to, length);
    return answer;
}

// Each data extent lands at its own offset in the copy; what lies between them is
// never written, and the size set at the end makes the last hole. Where the source
// cannot say where its data lies, it is copied whole.
int DataCopier::copyExtents(int from, int to) {
    const off_t fromStart = ::lseek(from, 0, SEEK_CUR);
    const off_t toStart = ::lseek(to, 0, SEEK_CUR);
    if (fromStart < 0 || toStart < 0) return copySpan(from, to, toTheEnd);
    for (off_t at = fromStart;;) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break; // only a hole is left
        if (data < 0) return at == fromStart ? copySpan(from, to, toTheEnd) : errno;
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0) return errno;
        if (::lseek(from, data, SEEK_SET) < 0 || ::lseek(to, toStart + (data - fromStart), SEEK_SET) < 0) return errno;
        if (int error = copySpan(from, to, hole - data)) return error;
        at = hole;
    }
    struct stat source {};
    struct stat copy {};
    if (::fstat(from, &source) != 0 || ::fstat(to, &copy) != 0) return errno;
    const off_t end = toStart + (source.st_size - fromStart);
    return end > copy.st_size ? setSize(to, end) : 0;
}

int DataCopier::copyRanges(int from, int to, std::int64_t length) {
    bool copiedAny = false;
    while (length != 0) {
        ssize_t copied;
        if (int planned = plannedFsFault(FsCall::copyRange)) {
            copied = -1;
            errno = planned;
        } else {
            copied = ::copy_file_range(from, nullptr, to, nullptr, askFor(length, rangeChunk), 0);
        }
        if (copied > 0) {
            copiedAny = true;
            copied_ += copied;
            if (length > 0) length -= copied;
            continue;
        }
        // Nothing at all: an empty file, or one whose size lies (procfs); reading tells.
        if (copied == 0) return copiedAny ? 0 : fallBack;
        if (errno == EINTR) continue;
        if (copiedAny || !cannotCopyRange(errno)) return errno;
        if (errno == EXDEV || errno == ENOSYS) rangesWork_ = false; // the same for every file of this copy
        return fallBack;
    }
    return 0;
}

// Across volumes the kernel moves the pages from one file into the other itself:
// one copy of each byte where reading and writing make two.
int DataCopier::send(int from, int to, std::int64_t length) {
    bool sentAny = false;
    while (length != 0) {
        ssize_t sent;
        if (int planned = plannedFsFault(FsCall::write)) {
            sent = -1;
            errno = planned;
        } else {
            sent = ::sendfile(to, from, nullptr, askFor(length, rangeChunk));
        }
        if (sent > 0) {
            sentAny = true;
            copied_ += sent;
            if (length > 0) length -= sent;
            continue;
        }
        if (sent == 0) return sentAny ? 0 : fallBack;
        if (errno == EINTR) continue;
        if (sentAny || !cannotCopyRange(errno)) return errno;
        if (errno == ENOSYS) sendingWorks_ = false;
        return fallBack;
    }
    return 0;
}

int DataCopier::readAndWrite(int from, int to, std::int64_t length) {
    if (!buffer_) buffer_ = std::make_unique<char[]>(bufferSize);
    while (length != 0) {
        ssize_t count = ::read(from, buffer_.get(), askFor(length, bufferSize));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return 0;
        if (int error = writeToFile(to, std::string_view(buffer_.get(), static_cast<std::size_t>(count)))) return error;
        copied_ += count;
        if (length > 0) length -= count;
    }
    return 0;
}

} // namespace platform

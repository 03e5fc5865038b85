/*
 * Owns open descriptors and wraps opening, locking, reading, writing and flushing, so that
 * failures come back as error numbers. The openers share one helper, which adds close-on-exec and
 * retries interrupted calls. Writes and flushes ask for a planned fault first and skip the system
 * call when they get one.
 */
#include "platform/fs/FileDescriptor.h"

#include "platform/core/ReadAll.h"
#include "platform/core/WriteAll.h"
#include "platform/fs/FaultInjection.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this check, moving an object onto itself would close its own descriptor.
    if (this != &other) {
        close();
        descriptor_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    int descriptor = descriptor_;
    // The destructor now finds nothing to close; closing the returned descriptor is up to the
    // caller.
    descriptor_ = -1;
    return descriptor;
}

void FileDescriptor::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    // Makes a second close, or the destructor after it, do nothing. The kernel reuses descriptor
    // numbers, so closing the old one again could hit an unrelated file.
    descriptor_ = -1;
}

namespace {

SysResult<FileDescriptor> openIn(int folder, const std::string& path, int flags, mode_t mode) {
    int descriptor;
    do {
        descriptor = ::openat(folder, path.c_str(), flags | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return SysResult<FileDescriptor>::failure(errno);
    return FileDescriptor(descriptor);
}

} // namespace

SysResult<FileDescriptor> openFile(const std::string& path, int flags, mode_t mode) {
    return openIn(AT_FDCWD, path, flags, mode);
}

SysResult<FileDescriptor> createExclusive(const std::string& path, int accessFlags, mode_t mode) {
    return openFile(path, accessFlags | O_CREAT | O_EXCL, mode);
}

SysResult<FileDescriptor> createExclusiveIn(int folder, const std::string& name, int accessFlags, mode_t mode) {
    return openIn(folder, name, accessFlags | O_CREAT | O_EXCL, mode);
}

SysResult<FileDescriptor> openFolder(const std::string& path) { return openFile(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW); }

// O_NOFOLLOW is left out, so a link to a folder opens the folder it points to.
SysResult<FileDescriptor> openFolderForNames(const std::string& path) { return openFile(path, O_PATH | O_DIRECTORY); }

// The lock belongs to the open file description, so it lasts until an unlock or until the last
// descriptor sharing it is closed.
int lockExclusiveNow(int descriptor) {
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int writeToFile(int descriptor, std::string_view bytes) {
    if (int planned = plannedFsFault(FsCall::write)) return planned;
    return writeAll(descriptor, bytes);
}

SysResult<std::string> readAll(int descriptor) {
    std::string bytes;
    // When a read fails, the bytes gathered before it are dropped and the error alone comes back.
    if (int failed = readAll(descriptor, bytes)) return SysResult<std::string>::failure(failed);
    return bytes;
}

int syncFile(int descriptor) {
    if (int planned = plannedFsFault(FsCall::sync)) return planned;
    return ::fsync(descriptor) == 0 ? 0 : errno;
}

// Going through syncFile makes this count as one sync call against a planned fault.
int fullSync(int descriptor) { return syncFile(descriptor); }

int syncVolume(int descriptor) {
    if (int planned = plannedFsFault(FsCall::sync)) return planned;
    return ::syncfs(descriptor) == 0 ? 0 : errno;
}

} // namespace platform

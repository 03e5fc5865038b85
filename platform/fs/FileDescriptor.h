#pragma once

#include "platform/fs/SysResult.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// One open file descriptor, closed when the object goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    int release();
    void close();

private:
    int descriptor_ = -1;
};

// open(2) with close-on-exec added; `mode` matters only with O_CREAT.
SysResult<FileDescriptor> openFile(const std::string& path, int flags, mode_t mode = 0);
// Creates a new file at `path`, failing with EEXIST when the name is taken by
// anything (a dangling symbolic link included): O_CREAT | O_EXCL.
SysResult<FileDescriptor> createExclusive(const std::string& path, int accessFlags, mode_t mode);
// createExclusive for a name in the open folder `folder` (see openFolderForNames).
SysResult<FileDescriptor> createExclusiveIn(int folder, const std::string& name, int accessFlags, mode_t mode);
// Opens a folder for locking or flushing, never following a final symbolic link.
SysResult<FileDescriptor> openFolder(const std::string& path);
// Opens a folder, following links as any path does, to make, rename and remove
// names in it relative to it (O_PATH: it reads nothing).
SysResult<FileDescriptor> openFolderForNames(const std::string& path);

// An exclusive flock taken without waiting: 0, or EWOULDBLOCK when another open
// file description holds it, or another error number.
[[nodiscard]] int lockExclusiveNow(int descriptor);

// Writes all of `bytes` to a file: 0, or the error number of the write that
// failed (EIO for one that wrote nothing).
[[nodiscard]] int writeToFile(int descriptor, std::string_view bytes);
// Reads the whole file from its current offset; the error number when a read fails.
SysResult<std::string> readAll(int descriptor);

// fsync: the file's data and status reach the disk. 0 or the error number.
[[nodiscard]] int syncFile(int descriptor);
// The strongest flush the system has. On Linux fsync already asks the device to
// empty its write cache, so this is the same call.
[[nodiscard]] int fullSync(int descriptor);
// syncfs: everything written to the descriptor's file system reaches the disk, in
// one pass and one flush of the device's write cache. 0 or the error number.
[[nodiscard]] int syncVolume(int descriptor);

} // namespace platform

#include "platform/fs/FileStatus.h"

#include "platform/fs/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

TimeStamp fromStatx(const statx_timestamp& time) { return {time.tv_sec, time.tv_nsec}; }

FileStatus fromStatx(const struct statx& record) {
    FileStatus status;
    status.device = makedev(record.stx_dev_major, record.stx_dev_minor);
    status.inode = record.stx_ino;
    status.mode = record.stx_mode;
    status.links = record.stx_nlink;
    status.uid = record.stx_uid;
    status.gid = record.stx_gid;
    status.size = static_cast<std::int64_t>(record.stx_size);
    status.accessed = fromStatx(record.stx_atime);
    status.modified = fromStatx(record.stx_mtime);
    status.changed = fromStatx(record.stx_ctime);
    if (record.stx_mask & STATX_BTIME) status.born = fromStatx(record.stx_btime);
    if (record.stx_attributes_mask & record.stx_attributes & STATX_ATTR_IMMUTABLE) status.flags |= fileFlags::systemImmutable;
    if (record.stx_attributes_mask & record.stx_attributes & STATX_ATTR_APPEND) status.flags |= fileFlags::systemAppend;
    return status;
}

SysResult<FileStatus> statx(int directory, const char* path, int flags) {
    struct statx record {};
    if (::statx(directory, path, flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &record) != 0)
        return SysResult<FileStatus>::failure(errno);
    return fromStatx(record);
}

struct timespec toTimespec(TimeStamp time) {
    return {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)};
}

} // namespace

SysResult<FileStatus> statusOf(const std::string& path, FollowLinks follow) {
    return statx(AT_FDCWD, path.c_str(), follow == FollowLinks::yes ? 0 : AT_SYMLINK_NOFOLLOW);
}

SysResult<FileStatus> statusOf(int descriptor) { return statx(descriptor, "", AT_EMPTY_PATH); }

SysResult<FileStatus> freshStatusOf(const std::string& path) {
    return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC);
}

SysResult<bool> folderLiesWithin(const std::string& path, const FileStatus& status) {
    FileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return SysResult<bool>::failure(errno);
    auto here = statusOf(folder.get());
    for (;;) {
        if (!here.ok()) return SysResult<bool>::failure(here.error());
        if (here->device == status.device && here->inode == status.inode) return true;
        FileDescriptor parent(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.isOpen()) return SysResult<bool>::failure(errno);
        auto above = statusOf(parent.get());
        // The root is its own parent.
        if (above.ok() && above->device == here->device && above->inode == here->inode) return false;
        folder = std::move(parent);
        here = std::move(above);
    }
}

int setFileFlags(const std::string& path, std::uint32_t flags) {
    auto status = statusOf(path);
    if (!status.ok()) return status.error();
    if (!status->isRegular() && !status->isDirectory()) return flags == 0 ? 0 : EOPNOTSUPP;
    // O_NOFOLLOW: the item may have been swapped for a link since the status was taken.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return errno;
    int attributes = 0;
    int result = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &attributes) != 0) {
        result = errno;
        // A file system without attributes holds none: clearing them is then done.
        if (flags == 0 && (result == ENOTTY || result == EOPNOTSUPP || result == EINVAL)) result = 0;
    } else {
        int wanted = attributes & ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
        if (flags & (fileFlags::userImmutable | fileFlags::systemImmutable)) wanted |= FS_IMMUTABLE_FL;
        if (flags & (fileFlags::userAppend | fileFlags::systemAppend)) wanted |= FS_APPEND_FL;
        if (wanted != attributes && ::ioctl(descriptor, FS_IOC_SETFLAGS, &wanted) != 0) result = errno;
    }
    ::close(descriptor);
    return result;
}

int setTimes(const std::string& path, TimeStamp accessed, TimeStamp modified) {
    struct timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int setTimes(int descriptor, TimeStamp accessed, TimeStamp modified) {
    struct timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
    return ::futimens(descriptor, times) == 0 ? 0 : errno;
}

} // namespace platform

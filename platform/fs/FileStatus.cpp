#include "platform/fs/FileStatus.h"

#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/Volume.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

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
    if (record.stx_mask & STATX_MNT_ID) status.mount = record.stx_mnt_id;
    return status;
}

SysResult<FileStatus> statx(int directory, const char* path, int flags) {
    struct statx record {};
    if (::statx(directory, path, flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &record) != 0)
        return SysResult<FileStatus>::failure(errno);
    return fromStatx(record);
}

// Where a folder lies on the disk: its file system's device and the folder's path
// from that file system's own root, whichever mount it is seen through.
struct DiskPlace {
    std::uint64_t device = 0;
    std::string path;

    bool within(const DiskPlace& folder) const {
        if (device != folder.device) return false;
        return folder.path == "/" || path == folder.path || (path.starts_with(folder.path) && path[folder.path.size()] == '/');
    }
};

// The mount table, read once for one question, with its mounts found by id.
class MountTable {
public:
    MountTable() : mounts_(currentMounts()) {
        for (std::size_t i = 0; i < mounts_.size(); ++i) byId_.emplace(mounts_[i].id, i);
    }

    // The place of the folder at `path` (a real path, no links in it) seen through
    // the mount `id`; without an id, through the mount that holds the path.
    std::optional<DiskPlace> placeOf(std::optional<std::uint64_t> id, std::string_view path) const {
        std::optional<MountEntry> holding;
        const MountEntry* mount = nullptr;
        if (id) {
            auto found = byId_.find(*id);
            if (found != byId_.end()) mount = &mounts_[found->second];
        } else if ((holding = mountHolding(mounts_, path))) {
            mount = &*holding;
        }
        if (!mount) return std::nullopt;
        std::string_view below = path;
        if (mount->mountPoint != "/") {
            if (!below.starts_with(mount->mountPoint)) return std::nullopt;
            below.remove_prefix(mount->mountPoint.size());
            if (!below.empty() && below.front() != '/') return std::nullopt;
        } else if (below == "/") {
            below = {};
        }
        if (mount->root == "/") return DiskPlace{mount->device, below.empty() ? "/" : std::string(below)};
        return DiskPlace{mount->device, mount->root + std::string(below)};
    }

private:
    std::vector<MountEntry> mounts_;
    std::unordered_map<std::uint64_t, std::size_t> byId_;
};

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

SysResult<bool> folderLiesWithin(const std::string& path, const std::string& item) {
    auto itemStatus = statusOf(item, FollowLinks::yes);
    if (!itemStatus.ok()) return SysResult<bool>::failure(itemStatus.error());
    FileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return SysResult<bool>::failure(errno);
    // Mounts are placed by their real paths; where those are unknown the inodes still
    // answer for every mount that shows the item itself.
    const MountTable mounts;
    auto text = resolvedPath(path);
    auto itemText = resolvedPath(item);
    std::optional<DiskPlace> itemPlace;
    if (text && itemText) itemPlace = mounts.placeOf(itemStatus->mount, *itemText);
    auto here = statusOf(folder.get());
    std::optional<std::uint64_t> lastMount;
    for (bool lowest = true;; lowest = false) {
        if (!here.ok()) return SysResult<bool>::failure(here.error());
        if (here->device == itemStatus->device && here->inode == itemStatus->inode) return true;
        // The lowest folder of each mount on the way says which part of its file
        // system that mount shows; ".." above a mount's root leaves that part.
        if (itemPlace && (lowest || here->mount != lastMount)) {
            auto place = mounts.placeOf(here->mount, *text);
            if (place && place->within(*itemPlace)) return true;
        }
        lastMount = here->mount;
        FileDescriptor parent(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.isOpen()) return SysResult<bool>::failure(errno);
        auto above = statusOf(parent.get());
        // The root is its own parent.
        if (above.ok() && above->device == here->device && above->inode == here->inode) return false;
        if (text) *text = parentPath(*text);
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

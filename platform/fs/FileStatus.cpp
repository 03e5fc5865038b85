#include "platform/fs/FileStatus.h"

#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/MountTable.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>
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

bool sameItem(const FileStatus& a, const FileStatus& b) { return a.device == b.device && a.inode == b.inode; }

// The inode number the folder lists for `name`: the entry's own, also where a
// mount covers it and a status would describe that mount's root instead.
std::optional<std::uint64_t> listedInode(int folder, const std::string& name) {
    int descriptor = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    DIR* listing = ::fdopendir(descriptor);
    if (!listing) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::optional<std::uint64_t> inode;
    while (const dirent* entry = ::readdir(listing)) {
        if (name == entry->d_name) {
            inode = entry->d_ino;
            break;
        }
    }
    ::closedir(listing);
    return inode;
}

std::vector<std::string> pathNames(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        auto end = path.find('/');
        if (end != 0) names.emplace_back(path.substr(0, end));
        path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    }
    return names;
}

// Whether the folder at `below` under the item (open at `item`) is `target`,
// reached without a link and without leaving the item's mount: the one proof that
// a place the mount table gives is where it says. A folder the table names that
// another mount covers is still known by its entry, though nothing below it is.
bool reachedBelow(int item, const FileStatus& itemStatus, std::string_view below, const FileStatus& target) {
    auto names = pathNames(below);
    FileDescriptor held;
    int at = item;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "." || names[i] == "..") return false;
        FileDescriptor next(::openat(at, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) return false;
        auto status = statusOf(next.get());
        if (!status.ok()) return false;
        if (status->mount != itemStatus.mount) {
            if (i + 1 != names.size()) return false;
            auto folder = statusOf(at);
            auto inode = listedInode(at, names[i]);
            return folder.ok() && inode && folder->device == target.device && *inode == target.inode;
        }
        held = std::move(next);
        at = held.get();
    }
    auto reached = statusOf(at);
    return reached.ok() && sameItem(reached.value(), target);
}

// The mount whose root `here` is, `above` being its parent (itself at the top);
// null where `here` lies inside its mount. Without mount ids only a change of
// device or the table's own mount point tells.
const MountEntry* mountRootedAt(const MountTable& mounts, const FileStatus& here, const FileStatus& above, bool top,
                                const std::optional<std::string>& text) {
    if (here.mount && above.mount) {
        if (!top && *here.mount == *above.mount) return nullptr;
        return mounts.mountOf({here.mount, std::nullopt});
    }
    const MountEntry* mount = mounts.mountOf({std::nullopt, text});
    if (!mount || top || here.device != above.device || (text && *text == mount->mountPoint)) return mount;
    return nullptr;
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

SysResult<bool> folderLiesWithin(const std::string& path, const std::string& item) {
    return folderLiesWithin(path, item, MountTable::current());
}

SysResult<bool> folderLiesWithin(const std::string& path, const std::string& item, const MountTable& mounts) {
    FileDescriptor itemFolder(::open(item.c_str(), O_PATH | O_CLOEXEC));
    if (!itemFolder.isOpen()) return SysResult<bool>::failure(errno);
    auto itemStatus = statusOf(itemFolder.get());
    if (!itemStatus.ok()) return SysResult<bool>::failure(itemStatus.error());
    FileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return SysResult<bool>::failure(errno);
    // The walk by ".." meets every folder of the item's that lies above, on the
    // mounts it passes; it leaves a mount at that mount's root, so a mount that
    // shows a part of the item elsewhere is met only there, and is believed only
    // once the item's own tree leads to that very folder.
    const MountedFolder itemSeen{itemStatus->mount, resolvedPath(item)};
    auto text = resolvedPath(path);
    auto here = statusOf(folder.get());
    for (;;) {
        if (!here.ok()) return SysResult<bool>::failure(here.error());
        if (sameItem(here.value(), itemStatus.value())) return true;
        FileDescriptor parent(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.isOpen()) return SysResult<bool>::failure(errno);
        auto above = statusOf(parent.get());
        // The root is its own parent.
        bool top = above.ok() && sameItem(above.value(), here.value());
        const MountEntry* mount = above.ok() ? mountRootedAt(mounts, here.value(), above.value(), top, text) : nullptr;
        if (mount) {
            auto below = mounts.rootBelow(itemSeen, *mount);
            if (below && reachedBelow(itemFolder.get(), itemStatus.value(), *below, here.value())) return true;
        }
        if (top) return false;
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

#pragma once

#include "platform/fs/SysResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform {

class MountTable;

// A point in time as a file system records it.
struct TimeStamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    friend bool operator==(const TimeStamp&, const TimeStamp&) = default;
};

// File flags in the BSD layout that the file engine tests (st_flags). Linux has
// no user-settable immutable or hidden flag: its immutable and append-only
// attributes (privileged, like the BSD system flags) appear as the system ones.
namespace fileFlags {
inline constexpr std::uint32_t userImmutable = 0x2;
inline constexpr std::uint32_t userAppend = 0x4;
inline constexpr std::uint32_t hidden = 0x8000;
inline constexpr std::uint32_t systemImmutable = 0x20000;
inline constexpr std::uint32_t systemAppend = 0x40000;
} // namespace fileFlags

// One status record of an item, taken with statx.
struct FileStatus {
    std::uint64_t device = 0; // st_dev
    std::uint64_t inode = 0;
    std::uint32_t mode = 0; // type and permission bits, as st_mode
    std::uint64_t links = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::int64_t size = 0;
    TimeStamp accessed;
    TimeStamp modified;
    TimeStamp changed;
    std::optional<TimeStamp> born;      // absent where the file system keeps no birth time
    std::uint32_t flags = 0;            // see fileFlags
    std::optional<std::uint64_t> mount; // the id of the mount it was reached through, where the kernel says

    std::uint32_t kind() const { return mode & S_IFMT; }
    bool isDirectory() const { return kind() == S_IFDIR; }
    bool isRegular() const { return kind() == S_IFREG; }
    bool isSymbolicLink() const { return kind() == S_IFLNK; }
};

enum class FollowLinks { no, yes };

// The status of the item at `path`; with FollowLinks::no a final symbolic link is
// described itself (lstat), never what it points to.
SysResult<FileStatus> statusOf(const std::string& path, FollowLinks follow = FollowLinks::no);
// The status of an open descriptor (fstat).
SysResult<FileStatus> statusOf(int descriptor);
// The status of the item at `path`, a final symbolic link not followed, made to
// come from the item itself: a network or other caching file system asks its
// server rather than answer from its cache; a local one answers as statusOf.
SysResult<FileStatus> freshStatusOf(const std::string& path);
// Whether the folder at `path` (links followed) is the folder `item` (links
// followed) or lies beneath it on the disk, whatever mounts or links lie between:
// one of the folder's real ancestors, reached by ".." from the folder itself, is
// the item (same device and inode), or one of them is the root of a mount that
// shows a part of the item's own tree (a bind mount of a folder inside it), which
// the table `mounts` places there and the item's tree confirms: the folder the
// table names below the item is that root (same device and inode). A place the
// table gives but the tree does not confirm counts for nothing. The first form
// reads the mount table of the moment once.
SysResult<bool> folderLiesWithin(const std::string& path, const std::string& item);
SysResult<bool> folderLiesWithin(const std::string& path, const std::string& item, const MountTable& mounts);

// Sets the immutable and append-only flags of a regular file or folder to those in
// `flags` (fileFlags bits; the user and system variants both map to the one Linux
// attribute). Other kinds carry no flags: asking for none there succeeds. Gives 0 or
// the error number. Never follows a final symbolic link.
[[nodiscard]] int setFileFlags(const std::string& path, std::uint32_t flags);

// Sets access and modification time without following a final symbolic link.
[[nodiscard]] int setTimes(const std::string& path, TimeStamp accessed, TimeStamp modified);
[[nodiscard]] int setTimes(int descriptor, TimeStamp accessed, TimeStamp modified);

} // namespace platform

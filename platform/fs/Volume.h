#pragma once

#include "platform/fs/SysResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of /proc/self/mountinfo.
struct MountEntry {
    std::string mountPoint;
    std::string fileSystemType; // "ext4", "tmpfs", "vfat"...
    std::string source;
    std::uint64_t id = 0;     // the mount's id, as statx gives it
    std::uint64_t device = 0; // the file system's own device number (not a btrfs subvolume's)
    std::string root;         // the folder of the file system that the mount shows at its mount point
};

// The entry of one mountinfo line, octal escapes ("\040") decoded; none for a malformed line.
std::optional<MountEntry> parseMountInfoLine(std::string_view line);
// The entries of a whole mountinfo text, one a line, malformed lines left out.
std::vector<MountEntry> parseMountInfo(std::string_view text);
// What is left of `path` below `folder` (both absolute, spelt alike): "" for the
// folder itself, else the rest from its "/"; none when the path lies elsewhere.
// Byte-exact, so "/ab" does not lie below "/a".
std::optional<std::string_view> pathBelow(std::string_view folder, std::string_view path);
// The mount whose mount point holds `path` (an absolute path with no symbolic links
// in it): the longest matching mount point, the later of two equal ones.
std::optional<MountEntry> mountHolding(const std::vector<MountEntry>& mounts, std::string_view path);
// The same mount, as an element of `mounts`; null when none holds the path.
const MountEntry* findMountHolding(const std::vector<MountEntry>& mounts, std::string_view path);
// Every mount of this process's mount namespace, in mount order.
std::vector<MountEntry> currentMounts();

// What the file engine knows of the volume that holds a path.
struct VolumeInfo {
    std::string mountPoint;     // where the volume is mounted ("/" when not found)
    std::string fileSystemType; // from the mount table; empty when not found
    std::uint32_t fsid[2] = {0, 0};
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t availableBytes = 0; // free to an unprivileged user
};

// statfs of the path (a final symbolic link followed) joined with the mount table.
SysResult<VolumeInfo> volumeOf(const std::string& path);

} // namespace platform

#pragma once

#include "platform/fs/Volume.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// A folder as the mount table can know it: the id of the mount it was reached
// through (as statx gives it, where the kernel says) and its real path (no links
// in it, spelt as the table spells it), where known.
struct MountedFolder {
    std::optional<std::uint64_t> mount;
    std::optional<std::string> path;
};

// The mount table of one moment, its mounts found by id or by path.
class MountTable {
public:
    explicit MountTable(std::vector<MountEntry> mounts);
    // The table of this process's mount namespace, as it is now.
    static MountTable current();

    // The mount the folder was reached through: the one of its id, else the one
    // that holds its path; none when neither says.
    const MountEntry* mountOf(const MountedFolder& folder) const;

    // The path from `item` down to the folder the mount `mount` shows at its root
    // ("" for the item itself), as the table places the two; none where the table
    // does not put that folder at or below the item. Only a claim, to be checked
    // on the disk: some file systems (NFS) spell every mount's root "/", whichever
    // of their folders it shows, so two mounts of one of them can seem to nest
    // when they do not.
    std::optional<std::string> rootBelow(const MountedFolder& item, const MountEntry& mount) const;

private:
    std::vector<MountEntry> mounts_;
    std::unordered_map<std::uint64_t, std::size_t> byId_;
};

} // namespace platform

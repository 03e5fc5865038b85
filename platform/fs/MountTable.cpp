/*
 * Answers which mount a folder lies on, and how the folder one mount shows sits below another
 * folder, from a list of mounts and an index of ids into it.
 */
#include "platform/fs/MountTable.h"

namespace platform {

MountTable::MountTable(std::vector<MountEntry> mounts) : mounts_(std::move(mounts)) {
    for (std::size_t i = 0; i < mounts_.size(); ++i) byId_.emplace(mounts_[i].id, i);
}

MountTable MountTable::current() { return MountTable(currentMounts()); }

const MountEntry* MountTable::mountOf(const MountedFolder& folder) const {
    if (folder.mount) {
        // An id that the table does not hold gives none, even when the path is known too.
        auto found = byId_.find(*folder.mount);
        return found == byId_.end() ? nullptr : &mounts_[found->second];
    }
    return folder.path ? findMountHolding(mounts_, *folder.path) : nullptr;
}

std::optional<std::string> MountTable::rootBelow(const MountedFolder& item, const MountEntry& mount) const {
    const MountEntry* itemMount = mountOf(item);
    if (!itemMount || !item.path || itemMount->device != mount.device) return std::nullopt;
    auto belowMountPoint = pathBelow(itemMount->mountPoint, *item.path);
    if (!belowMountPoint) return std::nullopt;
    // The item's folder as its own file system names it.
    std::string place = itemMount->root;
    if (place == "/" && !belowMountPoint->empty()) place.clear();
    place += *belowMountPoint;
    // With root /vol mounted on /mnt, the item /mnt/a is /vol/a, so a mount whose root is /vol/a/b
    // gives "b".
    auto rest = pathBelow(place, mount.root);
    if (!rest) return std::nullopt;
    if (!rest->empty()) rest->remove_prefix(1);
    return std::string(*rest);
}

} // namespace platform

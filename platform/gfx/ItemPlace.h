#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace platform {

// What an item is and where it lies, read through a descriptor of it: its file, the
// mount it is reached through (which tells two mounts of one volume apart, as the
// device cannot), its owner and its mode.
struct ItemPlace {
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<std::uint64_t> mount; // where the kernel tells it
    uid_t owner = 0;
    mode_t mode = 0;

    // Both are reached through one mount, known to be the same.
    bool onMountOf(const ItemPlace& other) const { return mount && other.mount && *mount == *other.mount; }
    bool sameItem(const ItemPlace& other) const { return device == other.device && inode == other.inode && onMountOf(other); }
};

// The place of the item open as `fd` (a path-only descriptor serves); none when it
// cannot be read.
std::optional<ItemPlace> placeOf(int fd);

// Gives the item open as `place` (a path-only descriptor serves: it needs no
// permission of the item itself, and names it whatever is renamed meanwhile) the
// permission bits `mode`. Whether it did.
bool changeModeThrough(int place, mode_t mode);

} // namespace platform

/*
 * Reads an item's identity, owner and mode, and changes that mode, through an open descriptor.
 */
#include "platform/gfx/ItemPlace.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

std::optional<ItemPlace> placeOf(int fd) {
    struct statx record {};
    constexpr unsigned wanted = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, wanted, &record) != 0) return std::nullopt;
    ItemPlace place;
    place.device = makedev(record.stx_dev_major, record.stx_dev_minor);
    place.inode = record.stx_ino;
    // statx can succeed without supplying the mount id, so the mask decides; left unset, it makes
    // `onMountOf` false.
    if (record.stx_mask & STATX_MNT_ID) place.mount = record.stx_mnt_id;
    place.owner = record.stx_uid;
    place.mode = record.stx_mode;
    return place;
}

// fchmod refuses a path-only descriptor, whereas chmod through its /proc entry works.
bool changeModeThrough(int place, mode_t mode) { return ::chmod(("/proc/self/fd/" + std::to_string(place)).c_str(), mode) == 0; }

} // namespace platform

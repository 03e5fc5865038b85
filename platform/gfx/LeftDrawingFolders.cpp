#include "platform/gfx/LeftDrawingFolders.h"

#include "platform/gfx/ClearFolder.h"
#include "platform/gfx/ItemPlace.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t uniqueLength = 6;

// Whether `name` is one a drawing's folder has; a user's own name that only begins
// the same is not.
bool drawingFolderName(std::string_view name) {
    if (!name.starts_with(drawingFolderPrefix) || name.size() != drawingFolderPrefix.size() + uniqueLength) return false;
    return std::all_of(name.begin() + drawingFolderPrefix.size(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The folder `name` in `parent`, following no link, opened to have its lock tried
// when it is the user's and on the mount `base` is on; -1 otherwise. Opening it
// takes the read permission only, which a drawing's folder has: one closed even to
// its owner is left as it is, since it cannot be known to be left without changing
// its mode.
int openCandidate(int parent, const char* name, const ItemPlace& base) {
    const int item = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (item < 0) return -1;
    const auto place = placeOf(item);
    const int fd = place && place->owner == ::geteuid() && place->onMountOf(base)
                       ? ::openat(item, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                       : -1;
    ::close(item);
    return fd;
}

// Removes the folder `name` in `parent` and what it holds when nobody holds its
// lock: its caller is gone.
void removeWhenLeft(int parent, const char* name, const ItemPlace& base) {
    const int fd = openCandidate(parent, name, base);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        clearFolder(fd);
        ::unlinkat(parent, name, AT_REMOVEDIR);
    }
    ::close(fd);
}

} // namespace

void removeLeftDrawingFolders(const std::string& base) {
    DIR* listing = ::opendir(base.c_str());
    if (!listing) return;
    if (const auto place = placeOf(::dirfd(listing)))
        while (const dirent* entry = ::readdir(listing))
            if (drawingFolderName(entry->d_name)) removeWhenLeft(::dirfd(listing), entry->d_name, *place);
    ::closedir(listing);
}

} // namespace platform

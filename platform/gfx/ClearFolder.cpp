#include "platform/gfx/ClearFolder.h"

#include "platform/gfx/ItemPlace.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

int openFolder(int parent, const char* name) { return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// The mode that lets the user read, write and search a folder they own, as clearing
// it needs; none when it has that already or is not theirs.
std::optional<mode_t> openedToOwner(const ItemPlace& place) {
    if (place.owner != ::geteuid() || (place.mode & S_IRWXU) == S_IRWXU) return std::nullopt;
    return (place.mode | S_IRWXU) & 07777;
}

// The folder `name` in `parent`, following no link, opened to be cleared when it lies
// on the mount `top` is on: one the user owns is opened to them first, whatever mode
// its maker left it in. Nothing is changed before its mount is known. `place` tells
// what it is.
int openToClear(int parent, const char* name, const ItemPlace& top, std::optional<ItemPlace>& place) {
    const int item = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (item < 0) return -1;
    int fd = -1;
    place = placeOf(item);
    if (place && place->onMountOf(top)) {
        if (const auto mode = openedToOwner(*place)) changeModeThrough(item, *mode);
        fd = openFolder(item, ".");
    }
    ::close(item);
    return fd;
}

std::vector<std::string> entriesOf(int fd) {
    std::vector<std::string> names;
    // A listing of its own: one read through this descriptor would share its place.
    const int listed = openFolder(fd, ".");
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0) ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// A folder on the way down, with what it held when it was listed and how far its
// clearing has come.
struct Level {
    std::vector<std::string> names;
    std::size_t next = 0;
    ItemPlace place;
};

// The folder above `current`, when it is still the one the walk came down from.
int backUp(int current, const ItemPlace& expected) {
    const int above = openFolder(current, "..");
    if (above < 0) return -1;
    const auto reached = placeOf(above);
    if (reached && reached->sameItem(expected)) return above;
    ::close(above);
    return -1;
}

} // namespace

// One descriptor is open besides `top`, and the way back up is checked to be the way
// that came down.
void clearFolder(int top) {
    const auto topPlace = placeOf(top);
    if (!topPlace) return;
    if (const auto mode = openedToOwner(*topPlace)) ::fchmod(top, *mode);
    std::vector<Level> levels;
    levels.push_back({entriesOf(top), 0, *topPlace});
    int current = top;
    while (!levels.empty()) {
        if (levels.back().next < levels.back().names.size()) {
            const char* name = levels.back().names[levels.back().next++].c_str();
            if (::unlinkat(current, name, 0) == 0 || errno != EISDIR) continue;
            std::optional<ItemPlace> inner;
            const int below = openToClear(current, name, *topPlace, inner);
            if (below < 0) continue;
            if (current != top) ::close(current);
            current = below;
            levels.push_back({entriesOf(current), 0, *inner});
            continue;
        }
        levels.pop_back();
        if (levels.empty()) break;
        const int above = levels.size() > 1 ? backUp(current, levels.back().place) : top;
        ::close(current);
        // Moved away while it was cleared: what is left stays.
        if (above < 0) return;
        current = above;
        ::unlinkat(current, levels.back().names[levels.back().next - 1].c_str(), AT_REMOVEDIR);
    }
    if (current != top) ::close(current);
}

} // namespace platform

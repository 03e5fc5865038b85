#include "platform/gfx/SvgDrawingFolder.h"

#include "platform/core/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view namePrefix = "vesk-drawing-";
// What mkdtemp puts in place of its six X: letters and digits.
constexpr std::size_t uniqueLength = 6;

// Whether `name` is one this makes; a user's own name that only begins the same is not.
bool madeHere(std::string_view name) {
    if (!name.starts_with(namePrefix) || name.size() != namePrefix.size() + uniqueLength) return false;
    return std::all_of(name.begin() + namePrefix.size(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

int openFolder(int parent, const char* name) { return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// The mode that lets the user read, write and search a folder they own, as clearing
// it needs; none when it has that already or is not theirs.
std::optional<mode_t> openedToOwner(const struct stat& info) {
    if (info.st_uid != ::geteuid() || (info.st_mode & S_IRWXU) == S_IRWXU) return std::nullopt;
    return (info.st_mode | S_IRWXU) & 07777;
}

// The folder `name` in `parent`, following no link, opened to be cleared: one the
// user owns is opened to them first, whatever mode its maker left it in. `info`
// tells what it is.
int openToClear(int parent, const char* name, struct stat& info) {
    // A place that needs no permission of the folder itself, and is this folder
    // whatever is renamed meanwhile: its mode is changed through it.
    const int place = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0) return -1;
    int fd = -1;
    if (::fstat(place, &info) == 0) {
        if (const auto mode = openedToOwner(info)) ::chmod(("/proc/self/fd/" + std::to_string(place)).c_str(), *mode);
        fd = openFolder(place, ".");
    }
    ::close(place);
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
    dev_t device = 0;
    ino_t inode = 0;
};

// Removes all that the folder `top` holds, following no link and never leaving it.
// Its tree is walked one folder at a time, whatever its depth: one descriptor is
// open besides `top`, and the way back up is checked to be the way that came down.
// Another volume mounted inside is left as it is.
void clearFolder(int top) {
    struct stat info {};
    if (::fstat(top, &info) != 0) return;
    if (const auto mode = openedToOwner(info)) ::fchmod(top, *mode);
    std::vector<Level> levels;
    levels.push_back({entriesOf(top), 0, info.st_dev, info.st_ino});
    int current = top;
    while (!levels.empty()) {
        if (levels.back().next < levels.back().names.size()) {
            const char* name = levels.back().names[levels.back().next++].c_str();
            if (::unlinkat(current, name, 0) == 0 || errno != EISDIR) continue;
            struct stat inner {};
            const int below = openToClear(current, name, inner);
            if (below < 0) continue;
            if (inner.st_dev != info.st_dev) {
                ::close(below);
                continue;
            }
            if (current != top) ::close(current);
            current = below;
            levels.push_back({entriesOf(current), 0, inner.st_dev, inner.st_ino});
            continue;
        }
        levels.pop_back();
        if (levels.empty()) break;
        int above = top;
        if (levels.size() > 1) {
            above = openFolder(current, "..");
            struct stat reached {};
            if (above >= 0 && (::fstat(above, &reached) != 0 || reached.st_dev != levels.back().device ||
                               reached.st_ino != levels.back().inode)) {
                ::close(above);
                above = -1;
            }
        }
        ::close(current);
        // Moved away while it was cleared: what is left stays.
        if (above < 0) return;
        current = above;
        ::unlinkat(current, levels.back().names[levels.back().next - 1].c_str(), AT_REMOVEDIR);
    }
    if (current != top) ::close(current);
}

// Removes the folder `name` in `parent` and what it holds when it is ours and
// nobody holds its lock: its caller is gone.
void removeWhenLeft(int parent, const char* name) {
    struct stat info {};
    const int fd = openToClear(parent, name, info);
    if (fd < 0) return;
    if (info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        clearFolder(fd);
        ::unlinkat(parent, name, AT_REMOVEDIR);
    }
    ::close(fd);
}

void removeLeftFolders(const std::string& base) {
    DIR* listing = ::opendir(base.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing))
        if (madeHere(entry->d_name)) removeWhenLeft(::dirfd(listing), entry->d_name);
    ::closedir(listing);
}

// Whether the folder `fd` is locked and still there. On a volume that keeps no
// locks nobody else can lock it either, and it is left to this one.
bool lockedInPlace(int fd) {
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat info {};
    return locked != 0 || (::fstat(fd, &info) == 0 && info.st_nlink > 0);
}

} // namespace

SvgDrawingFolder::SvgDrawingFolder() {
    const std::string base = temporaryFolder();
    removeLeftFolders(base);
    // Another caller's removal may take the folder between its making and its lock:
    // one that is gone by then is made again.
    int error = EAGAIN;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = base + "/" + std::string(namePrefix) + "XXXXXX";
        if (!::mkdtemp(path.data())) {
            // A folder that takes no new entry (missing, a file, not writable, full)
            // takes none from the drawing either: it draws there, as it did before it
            // had a folder of its own.
            path_ = base;
            return;
        }
        const int fd = openFolder(AT_FDCWD, path.c_str());
        if (fd >= 0 && lockedInPlace(fd)) {
            lock_ = fd;
            path_ = std::move(path);
            return;
        }
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        error = errno;
        if (error != ENOENT) {
            ::rmdir(path.c_str());
            break;
        }
    }
    errno = error;
}

SvgDrawingFolder::~SvgDrawingFolder() {
    if (lock_ < 0) return;
    clearFolder(lock_);
    ::rmdir(path_.c_str());
    ::close(lock_);
}

} // namespace platform

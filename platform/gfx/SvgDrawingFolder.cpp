#include "platform/gfx/SvgDrawingFolder.h"

#include "platform/core/TemporaryFolder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view namePrefix = "vesk-drawing-";

int openFolder(int parent, const char* name) { return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// Removes all that the folder `fd` holds, the folders in it with what they hold,
// following no link.
void removeEntries(int fd) {
    // A listing of its own: one read through this descriptor would share its place.
    const int listed = openFolder(fd, ".");
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0) ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    for (const auto& name : names) {
        if (::unlinkat(fd, name.c_str(), 0) == 0 || errno != EISDIR) continue;
        const int inner = openFolder(fd, name.c_str());
        if (inner < 0) continue;
        removeEntries(inner);
        ::close(inner);
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

// Removes the folder `name` in `parent` and what it holds when it is ours and
// nobody holds its lock: its caller is gone.
void removeWhenLeft(int parent, const char* name) {
    const int fd = openFolder(parent, name);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removeEntries(fd);
        ::unlinkat(parent, name, AT_REMOVEDIR);
    }
    ::close(fd);
}

void removeLeftFolders(const std::string& base) {
    DIR* listing = ::opendir(base.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing))
        if (std::string_view(entry->d_name).starts_with(namePrefix)) removeWhenLeft(::dirfd(listing), entry->d_name);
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
        if (!::mkdtemp(path.data())) return;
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
    removeEntries(lock_);
    ::rmdir(path_.c_str());
    ::close(lock_);
}

} // namespace platform

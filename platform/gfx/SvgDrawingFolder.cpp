#include "platform/gfx/SvgDrawingFolder.h"

#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/ClearFolder.h"
#include "platform/gfx/ItemPlace.h"
#include "platform/gfx/LeftDrawingFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The folder just made at `path`, opened once it is known to be the one made and given
// the mode a drawing needs in it, whatever the umask made it with.
struct Made {
    int fd = -1;
    bool gone = false; // taken, or another in its place, before it was opened
};

Made openMade(const std::string& path) {
    const int item = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (item < 0) return {-1, errno == ENOENT};
    Made made;
    const auto place = placeOf(item);
    if (!place || place->owner != ::geteuid()) {
        made.gone = place.has_value();
    } else if ((place->mode & S_IRWXU) == S_IRWXU || changeModeThrough(item, (place->mode & 07777) | S_IRWXU)) {
        made.fd = ::openat(item, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        made.gone = made.fd < 0 && errno == ENOENT;
    }
    ::close(item);
    return made;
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
    removeLeftDrawingFolders(base);
    // Another caller's removal may take the folder between its making and its lock:
    // one that is gone by then is made again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = base + "/" + std::string(drawingFolderPrefix) + "XXXXXX";
        // A folder that takes no new entry (missing, a file, not writable, full)
        // takes none from the drawing either: it draws there, as it did before it
        // had a folder of its own.
        if (!::mkdtemp(path.data())) {
            path_ = base;
            return;
        }
        const Made made = openMade(path);
        if (made.fd >= 0 && lockedInPlace(made.fd)) {
            lock_ = made.fd;
            path_ = std::move(path);
            return;
        }
        if (made.fd >= 0) ::close(made.fd);
        if (made.gone || made.fd >= 0) continue;
        // Made but not to be opened to the drawing: it draws as where none can be made.
        ::rmdir(path.c_str());
        path_ = base;
        return;
    }
    errno = EAGAIN;
}

SvgDrawingFolder::~SvgDrawingFolder() {
    if (lock_ < 0) return;
    clearFolder(lock_);
    ::rmdir(path_.c_str());
    ::close(lock_);
}

} // namespace platform

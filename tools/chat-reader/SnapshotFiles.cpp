#include "tools/chat-reader/SnapshotFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tools {

namespace {

// The paths are prepared before the copy exists so that a signal handler only has
// to unlink them: no allocation, no locks.
constexpr std::size_t maxPath = 4096;
constexpr std::array<const char*, 4> companionSuffixes{"", "-wal", "-shm", "-journal"};

char folderPath[maxPath];
char filePaths[companionSuffixes.size()][maxPath];
volatile std::sig_atomic_t snapshotArmed = 0;

void removePreparedPaths() {
    if (!snapshotArmed) return;
    snapshotArmed = 0;
    for (const char* path : filePaths) ::unlink(path);
    ::rmdir(folderPath);
}

extern "C" void removeSnapshotAndEnd(int) {
    removePreparedPaths();
    ::_exit(143);
}

extern "C" void removeSnapshotAtExit() { removePreparedPaths(); }

constexpr std::string_view copyPrefix = "vesk-chatdb-";
constexpr std::string_view copySuffix = ".sqlite";

// The digits of a process id at the front of `text`, or -1 when there are none
// (or too many for one).
pid_t leadingPid(std::string_view text) {
    if (text.empty() || text.size() > 9) return -1;
    pid_t pid = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// The process id a copy's file name carries ("vesk-chatdb-<pid>.sqlite" or one of
// its companions), or -1 for any other name.
pid_t ownerOfCopy(std::string_view name) {
    if (!name.starts_with(copyPrefix)) return -1;
    name.remove_prefix(copyPrefix.size());
    const auto suffix = name.find(copySuffix);
    if (suffix == 0 || suffix == std::string_view::npos || suffix > 9) return -1;
    const std::string_view rest = name.substr(suffix + copySuffix.size());
    if (std::find(companionSuffixes.begin(), companionSuffixes.end(), rest) == companionSuffixes.end()) return -1;
    return leadingPid(name.substr(0, suffix));
}

bool processGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// The process a copy folder's name carries ("vesk-chatdb-<pid>-XXXXXX"), 0 for a
// folder named before names carried one ("vesk-chatdb-XXXXXX"), -1 for any other name.
pid_t ownerOfFolder(std::string_view name) {
    constexpr std::size_t uniqueLength = 6; // mkdtemp's characters
    if (!name.starts_with(copyPrefix)) return -1;
    name.remove_prefix(copyPrefix.size());
    if (name.size() == uniqueLength) return 0;
    if (name.size() < uniqueLength + 2 || name[name.size() - uniqueLength - 1] != '-') return -1;
    return leadingPid(name.substr(0, name.size() - uniqueLength - 1));
}

// How long an empty folder of the earlier form stays before it counts as a killed
// run's: far longer than a run takes to copy into the folder it made.
constexpr std::time_t earlierFormEmptyAge = 60 * 60;

bool unchangedFor(const struct stat& info, std::time_t age) { return info.st_mtime + age < std::time(nullptr); }

// Empties and removes one copy folder when the run that made it is gone: every
// entry in it is a copy file of a process that is gone and, when the folder's
// name carries its run, of that run. Such a folder goes even when it is empty
// (a run killed between making the folder and the copy). Left whole otherwise.
void removeWhenOrphaned(int parentFd, const char* folderName, pid_t folderOwner) {
    const int fd = ::openat(parentFd, folderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    DIR* listing = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    bool orphaned = folderOwner == 0 || processGone(folderOwner);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const pid_t owner = ownerOfCopy(name);
        orphaned = orphaned && processGone(owner) && (folderOwner == 0 || owner == folderOwner);
        names.emplace_back(name);
    }
    // An empty folder names no run unless its name does; one of the earlier form
    // is a run's only for the moment between making it and copying into it.
    if (orphaned && (folderOwner > 0 || !names.empty() || unchangedFor(info, earlierFormEmptyAge))) {
        for (const auto& name : names) ::unlinkat(fd, name.c_str(), 0);
        ::unlinkat(parentFd, folderName, AT_REMOVEDIR);
    }
    ::closedir(listing);
}

bool fits(const std::string& path) { return path.size() + std::strlen("-journal") < maxPath; }

// Holds SIGTERM, SIGINT and SIGHUP back for its lifetime; a held signal arrives on release.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_;
};

} // namespace

std::string temporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

void removeOrphanedSnapshots() {
    DIR* listing = ::opendir(temporaryFolder().c_str());
    if (!listing) return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t owner = ownerOfFolder(entry->d_name);
        if (owner >= 0) removeWhenOrphaned(folderFd, entry->d_name, owner);
    }
    ::closedir(listing);
}

void installSnapshotCleanup() {
    struct sigaction action {};
    action.sa_handler = removeSnapshotAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    std::atexit(removeSnapshotAtExit);
}

std::optional<std::string> createSnapshotFile() {
    // From the folder's creation until the handlers know its paths, no signal may end the run.
    HeldSignals held;
    removeSnapshot();
    // The folder carries the run's process id, so that a later run can tell whose it
    // is even when a kill left it empty.
    std::string folder = temporaryFolder() + "vesk-chatdb-" + std::to_string(::getpid()) + "-XXXXXX";
    const std::string file = "/vesk-chatdb-" + std::to_string(::getpid()) + ".sqlite";
    if (!fits(folder + file)) return std::nullopt;
    if (!::mkdtemp(folder.data())) return std::nullopt; // mode 0700, a name nobody else holds
    const std::string path = folder + file;

    std::strcpy(folderPath, folder.c_str());
    for (std::size_t i = 0; i < companionSuffixes.size(); ++i) {
        std::strcpy(filePaths[i], (path + companionSuffixes[i]).c_str());
    }
    snapshotArmed = 1;

    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0) ::close(fd);
        removeSnapshot();
        return std::nullopt;
    }
    ::close(fd);
    return path;
}

void removeSnapshot() {
    HeldSignals held; // a handler must not run the removal half-way through this one
    removePreparedPaths();
}

} // namespace tools

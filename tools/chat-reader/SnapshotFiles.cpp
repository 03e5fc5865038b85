#include "tools/chat-reader/SnapshotFiles.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::string folder = temporaryFolder() + "vesk-chatdb-XXXXXX";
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

#include "tools/screen-ocr/TempCapture.h"

#include "platform/core/TemporaryFolder.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

bool allDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// The path a signal handler removes, copied when it is set so that the handler
// only has to unlink it: no allocation, no locks. The handler may run on the
// recogniser's threads, so the flag orders the copy for them.
constexpr std::size_t maxPath = 4096;
char signalledPath[maxPath];
std::atomic<bool> signalledPathSet{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void removeCaptureAndEnd(int signal) {
    if (signalledPathSet.exchange(false, std::memory_order_acquire)) ::unlink(signalledPath);
    // The default action then ends the process on return, as without the handler.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

double modificationTime(const struct stat& info) {
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

} // namespace

std::string makeTempPath() {
    std::random_device random;
    std::uint32_t number = std::uniform_int_distribution<std::uint32_t>()(random);
    return platform::temporaryFolder() + "/" + TEMP_PREFIX + std::to_string(::getpid()) + "-" + std::to_string(number) + ".png";
}

int createPrivateFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The creation mode passes through the umask, which can only take rights away;
    // set it exactly all the same.
    if (fd >= 0) ::fchmod(fd, 0600);
    return fd;
}

bool isTempName(const std::string& name) {
    std::string prefix = TEMP_PREFIX;
    std::string suffix = ".png";
    if (name.size() < prefix.size() + suffix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    std::size_t end = name.size() - suffix.size();
    std::size_t dash = name.find('-', prefix.size());
    return dash != std::string::npos && allDigits(name, prefix.size(), dash) && allDigits(name, dash + 1, end);
}

void sweepStaleTemps(double now) {
    std::string folder = platform::temporaryFolder();
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return;
    double cutoff = now - STALE_TEMP_AGE_S;
    int folderFd = ::dirfd(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        std::string name = entry->d_name;
        if (!isTempName(name)) continue;
        struct stat info {};
        // Without the file's own facts nothing proves it is ours: leave it.
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (modificationTime(info) > cutoff) continue;
        ::unlinkat(folderFd, name.c_str(), 0);
    }
}

void installCaptureCleanup() {
    struct sigaction action {};
    action.sa_handler = removeCaptureAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : endingSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : endingSignals) sigaction(signal, &action, nullptr);
}

void TempCapture::set(std::string path) {
    std::lock_guard guard(tempLock);
    // Cleared while the copy is made, so that a handler never reads half of it. A
    // path too long to copy cannot be created either (the system's own limit).
    signalledPathSet.store(false, std::memory_order_relaxed);
    if (path.size() < maxPath) {
        std::memcpy(signalledPath, path.c_str(), path.size() + 1);
        signalledPathSet.store(true, std::memory_order_release);
    }
    tempPath = std::move(path);
}

void TempCapture::cleanupTemp() {
    std::optional<std::string> path;
    {
        std::lock_guard guard(tempLock);
        path.swap(tempPath);
    }
    if (path) ::unlink(path->c_str());
    // Only now: a signal before the unlink must still find the path.
    signalledPathSet.store(false, std::memory_order_relaxed);
}

} // namespace tools

/*
 * Gives the calling thread a mount namespace of its own, then mounts a tmpfs or a folder there for
 * as long as an object lives. A step that fails leaves its text in reason_, and an empty reason_
 * is what counts as success. A PrivateMounts has to be entered before a TestMount is made, or the
 * mount lands in the namespace the thread started in.
 */
#include "tests/support/PrivateMounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::test {

namespace {

// Reads errno, so it has to run before another system call overwrites it.
std::string failed(const std::string& what) { return what + " failed: " + std::strerror(errno); }

bool writeTo(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The kernel takes an id map in a single write, so a short write counts as failed and is not
    // continued.
    bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return whole;
}

// The user keeps its own identity inside, as the only one mapped there.
std::string enterUserNamespace() {
    // Read before the unshare: inside the new namespace, getuid gives the overflow id until a map
    // is written.
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return failed("unshare of a user and mount namespace");
    // The kernel refuses an unprivileged gid_map until setgroups is denied. A map line is inside
    // id, outside id, count: user 1000 writes "1000 1000 1".
    if (!writeTo("/proc/self/setgroups", "deny") ||
        !writeTo("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") ||
        !writeTo("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1"))
        return failed("mapping the user into its namespace");
    return "";
}

} // namespace

PrivateMounts::PrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        std::string asRoot = failed("unshare of a mount namespace");
        std::string inUser = enterUserNamespace();
        if (!inUser.empty()) {
            reason_ = "skipped: no mount namespace of this test's own (" + asRoot + "; " + inUser + ")";
            return;
        }
    }
    // Nothing mounted here reaches the namespace it came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        reason_ = "skipped: " + failed("making the test's mounts private");
}

TestMount::TestMount(const std::string& path, const char* source, const char* type, unsigned long flags, const char* options,
                     const std::string& what)
    : path_(path) {
    ::mkdir(path.c_str(), 0755);
    // The result of mkdir is not looked at: a folder already there will do, and without one this
    // mount fails and gives the reason.
    if (::mount(source, path.c_str(), type, flags, options) != 0)
        reason_ = "skipped: " + failed("mounting " + what + " at " + path);
}

TestMount::~TestMount() {
    // MNT_DETACH takes the mount out of the tree at once, even while files in it are open.
    if (mounted()) ::umount2(path_.c_str(), MNT_DETACH);
}

TmpfsMount::TmpfsMount(const std::string& path, const std::string& options)
    : TestMount(path, "vesk-test-volume", "tmpfs", 0, options.c_str(), "a tmpfs") {}

BindMount::BindMount(const std::string& folder, const std::string& path)
    : TestMount(path, folder.c_str(), nullptr, MS_BIND, nullptr, folder) {}

} // namespace vesk::test

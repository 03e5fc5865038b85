/*
 * Helps tests watch the drawing process that a program under test starts, and stand in for what
 * such a process is given. The first part reads /proc to find a program's child and its open
 * descriptors, and can make this process the one that inherits orphans, to be reaped with
 * waitForAdopted(). DrawingLookalike offers an environment value plus descriptors 3 and 4 for a
 * child started through ChildProcess.
 */
#include "tests/support/DrawingProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk::test {
namespace {

// The process ids of `parent`'s children, from the parent field of every process's stat.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    // Processes come and go during the walk, so a failure to open the folder is kept here instead
    // of thrown. A process that has ended meanwhile yields empty text, which the search for the
    // parenthesis below skips.
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The name in parentheses may hold spaces; the state and the parent follow its end.
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        // From "12 (a b) S 7" the part after the last parenthesis gives state S and parent 7.
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return children;
}

// The arguments in cmdline are separated by zero bytes. The result is empty when the process is
// gone or has no arguments left.
std::string firstArgument(pid_t pid) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    return first;
}

} // namespace

std::optional<pid_t> drawingStartedBy(ChildProcess& program) {
    // Looked for until it has closed its document or the program has ended: a count
    // of looks, never a time.
    while (!program.wait(0.005)) {
        for (pid_t child : childrenOf(program.pid())) {
            if (firstArgument(child) != "svg-drawing") continue;
            // Its document was handed over as an anonymous file on descriptor 3.
            const auto held = descriptorsOf(child);
            // An empty map means the descriptors could not be read, perhaps because the process
            // has just ended, so it does not count as a closed document. Descriptor 3 may be
            // absent or may by now refer to something else.
            if (!held.empty() && (!held.contains(3) || !held.at(3).starts_with("/memfd:"))) return child;
        }
    }
    return std::nullopt;
}

std::map<int, std::string> descriptorsOf(pid_t pid) {
    std::map<int, std::string> held;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", failed)) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
        // A descriptor closed between the listing and this read stays in the map as "?", so one
        // such race does not lose the rest.
        held[std::stoi(entry.path().filename())] = unreadable ? "?" : target.string();
    }
    return held;
}

// Makes this process a subreaper: a descendant whose parent ends is handed to it, not to init.
// That has to be set before the parent ends, or waitForAdopted() has no such child to wait for.
void adoptOrphans() {
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("cannot adopt orphans");
}

// Waits without a time limit and returns the raw status, to be taken apart with WIFEXITED and its
// relatives. An interrupted wait is repeated.
int waitForAdopted(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("no such process to wait for");
    return status;
}

DrawingLookalike::DrawingLookalike(const std::string& value) : value_(value) {
    // Above the numbers they take in the child, so that no move overwrites another.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Takes the lowest free number from 10 upwards, still close-on-exec; the low-numbered
    // originals are closed afterwards.
    unwritten_[0] = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
    unwritten_[1] = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[0]);
    ::close(fds[1]);
    const int file = ::open((dir_ / "descriptor-4").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    file_ = ::fcntl(file, F_DUPFD_CLOEXEC, 10);
    ::close(file);
    if (unwritten_[0] < 0 || unwritten_[1] < 0 || file_ < 0) throw std::runtime_error("cannot make the descriptors");
}

DrawingLookalike::~DrawingLookalike() {
    for (int fd : {unwritten_[0], unwritten_[1], file_})
        if (fd >= 0) ::close(fd);
}

std::vector<std::string> DrawingLookalike::values() { return {"junk", "64 1 4096 2 536870912", std::to_string(::getpid())}; }

// Adds to the caller's options and keeps what they hold. Descriptor 3 becomes the pipe's reading
// end; the writing end stays open in this object, so a child that reads there gets neither data
// nor an end of file while the object lives. Keep the object until the child has started.
ChildProcess::Options DrawingLookalike::options(ChildProcess::Options others) const {
    others.env.push_back("VESK_SVG_DRAWING=" + value_);
    others.descriptors.push_back({unwritten_[0], 3});
    others.descriptors.push_back({file_, 4});
    return others;
}

// Reads by path what the child has put into descriptor 4.
std::string DrawingLookalike::written() const { return readFile(dir_ / "descriptor-4"); }

// A folder that is missing or cannot be read ends the walk without an exception, and the answer is
// then false.
bool holdsALoaderCopy(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator at(folder, error), end; !error && at != end; at.increment(error))
        if (at->path().filename().string().starts_with("gdkpixbuf-xpm-tmp.")) return true;
    return false;
}

} // namespace vesk::test

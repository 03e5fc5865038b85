#include "platform/core/Process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <unistd.h>

namespace platform {

pid_t ownPid() { return ::getpid(); }
pid_t parentPid() { return ::getppid(); }

std::optional<pid_t> parentPidOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    char state;
    long ppid;
    if (!(fields >> state >> ppid)) return std::nullopt;
    return static_cast<pid_t>(ppid);
}

std::optional<std::string> executablePathOf(pid_t pid) {
    char buffer[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ownExecutablePath() { return executablePathOf(ownPid()).value_or(std::string()); }

void ignoreSigpipe() { std::signal(SIGPIPE, SIG_IGN); }

void openMissingStandardDescriptors() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, which is this one while the ones below it are open.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0 || opened == fd) continue;
        ::dup2(opened, fd);
        ::close(opened);
    }
}

} // namespace platform

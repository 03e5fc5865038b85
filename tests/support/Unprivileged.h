#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk::test {

// The user and group that checks of refusals by permission run as when the tests
// run as root (where every permission check passes).
inline constexpr uid_t unprivilegedUser = 65534;
inline constexpr gid_t unprivilegedGroup = 65534;

// Runs `body` in a forked child that has dropped root for the unprivileged user
// (an unprivileged run keeps its own user). Gives the body's answer, or -1 when
// privileges could not be dropped or the child died otherwise; 124 when the body threw.
inline int runUnprivileged(const std::function<int()>& body) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (getuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(unprivilegedGroup) != 0 || setuid(unprivilegedUser) != 0) _exit(125);
        }
        // Nothing may leave the child but its answer: an escaping exception would
        // carry on running the rest of the test program as the unprivileged user.
        int answer = 124;
        try {
            answer = body();
        } catch (...) {
        }
        _exit(answer);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 125) return -1;
    return WEXITSTATUS(status);
}

// Lets the unprivileged user reach and write into `path` (a folder the tests made).
inline void openToEveryone(const std::string& path) { chmod(path.c_str(), 0777); }

} // namespace vesk::test

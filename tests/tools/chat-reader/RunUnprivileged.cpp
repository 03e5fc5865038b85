// Runs a program as the unprivileged user "nobody" (65534), so that tests run as
// root can see what an ordinary user is refused. Run by another user, it only
// executes the program. Usage: run-unprivileged PROGRAM [ARGS...]
#include <cstdio>
#include <grp.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run-unprivileged PROGRAM [ARGS...]\n");
        return 127;
    }
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            std::perror("run-unprivileged: cannot drop privileges");
            return 127;
        }
    }
    ::execv(argv[1], argv + 1);
    std::perror("run-unprivileged: cannot run the program");
    return 127;
}

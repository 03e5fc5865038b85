/*
 * The SIGTERM handler writes a byte to a pipe that the constructor opened, and since nothing here
 * reads it back, the pipe stays readable from then on.
 */
#include "platform/core/TerminationSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

// The handler may only write to a descriptor it finds here.
std::atomic<int> wakeDescriptor{-1};
struct sigaction previousAction {};

void onTerminate(int) {
    // The write can change errno, which the interrupted code may be about to read.
    int saved = errno;
    int fd = wakeDescriptor.load();
    if (fd >= 0) {
        char byte = 1;
        (void)!::write(fd, &byte, 1); // a full pipe is already readable
    }
    errno = saved;
}

} // namespace

TerminationSignal::TerminationSignal() {
    int ends[2];
    // Non-blocking, so the handler cannot hang on a full pipe.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_ = ends[0];
    write_ = ends[1];
    // Stored before the handler goes in, so a signal right after sigaction finds the pipe.
    wakeDescriptor.store(write_);
    struct sigaction action {};
    action.sa_handler = onTerminate;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGTERM, &action, &previousAction) != 0) {
        wakeDescriptor.store(-1);
        ::close(read_);
        ::close(write_);
        read_ = write_ = -1;
    }
}

TerminationSignal::~TerminationSignal() {
    if (read_ < 0) return;
    ::sigaction(SIGTERM, &previousAction, nullptr);
    wakeDescriptor.store(-1);
    ::close(read_);
    ::close(write_);
}

bool TerminationSignal::arrived() const {
    if (read_ < 0) return false;
    pollfd watched{read_, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
}

} // namespace platform

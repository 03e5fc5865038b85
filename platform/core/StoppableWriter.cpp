#include "platform/core/StoppableWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

// Once a pipe shows room, it takes this much without blocking.
constexpr std::size_t unblockedWrite = PIPE_BUF;

} // namespace

int StoppableWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (gaveUp_.load()) return ETIMEDOUT;
        if (!waitForRoom()) {
            gaveUp_.store(true);
            return ETIMEDOUT;
        }
        ssize_t count = ::write(descriptor_, bytes.data(), std::min(bytes.size(), unblockedWrite));
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0) return errno;
        if (count == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

bool StoppableWriter::waitForRoom() {
    for (;;) {
        // The stop stays readable once it came: it is watched only until it is seen.
        pollfd watched[2] = {{descriptor_, POLLOUT, 0}, {stop_, POLLIN, 0}};
        const bool watchStop = stop_ >= 0 && !deadline_;
        int timeout = -1;
        if (deadline_) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        int ready = ::poll(watched, watchStop ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        // A closed or broken output shows as room: the write then says what is wrong.
        if (ready < 0 || watched[0].revents != 0) return true;
        if (watchStop && watched[1].revents != 0) {
            deadline_ = std::chrono::steady_clock::now() + grace_;
            continue;
        }
        if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) return false;
    }
}

} // namespace platform

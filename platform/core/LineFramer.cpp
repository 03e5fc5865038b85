#include "platform/core/LineFramer.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

void LineFramer::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        auto newline = bytes.find('\n');
        std::string_view piece = bytes.substr(0, newline);
        bool ended = newline != std::string_view::npos;
        bytes = ended ? bytes.substr(newline + 1) : std::string_view();

        if (discarding_) {
            if (ended) discarding_ = false;
            continue;
        }
        if (buffer_.size() + piece.size() > maxLine_) {
            buffer_.clear();
            buffer_.shrink_to_fit();
            discarding_ = !ended;
            onOverlong_();
            continue;
        }
        if (!ended) {
            buffer_.append(piece);
            continue;
        }
        if (buffer_.empty()) {
            onLine_(piece);
        } else {
            buffer_.append(piece);
            onLine_(buffer_);
            buffer_.clear();
        }
    }
}

void LineFramer::finish() {
    bool open = !discarding_ && !buffer_.empty();
    discarding_ = false;
    if (!open) return;
    std::string line = std::move(buffer_);
    buffer_.clear();
    onLine_(line);
}

void readChunks(int fd, const std::function<void(std::string_view bytes)>& take) {
    char chunk[65536];
    for (;;) {
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            take(std::string_view(chunk, static_cast<std::size_t>(count)));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

void readLines(int fd, LineFramer& framer) {
    readChunks(fd, [&framer](std::string_view bytes) { framer.feed(bytes); });
}

void readLines(int fd, LineFramer& framer, int stopFd) {
    if (stopFd < 0) return readLines(fd, framer);
    char chunk[65536];
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || watched[1].revents != 0) return;
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            framer.feed(std::string_view(chunk, static_cast<std::size_t>(count)));
        } else if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            return;
        }
    }
}

} // namespace platform

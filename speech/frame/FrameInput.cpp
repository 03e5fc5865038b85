/*
 * Pulls header lines and raw sample bytes from one descriptor, both through a read helper that
 * hides interrupted calls. Once input ends, `ended_` stays set and neither method reads again.
 */
#include "speech/frame/FrameInput.h"

#include <cerrno>
#include <unistd.h>

namespace speech {

namespace {
// The number of bytes read, 0 at the end of input or on a read error.
std::size_t readSome(int fd, char* out, std::size_t count) {
    for (;;) {
        ssize_t n = ::read(fd, out, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        // A signal arriving before any byte was read is no end of input, so the read is retried.
        if (errno != EINTR) return 0;
    }
}
} // namespace

FrameInput::LineResult FrameInput::readLine(std::string& line, std::size_t maxBytes) {
    line.clear();
    for (;;) {
        char c = 0;
        if (ended_ || readSome(fd_, &c, 1) == 0) {
            ended_ = true;
            return LineResult::ended;
        }
        if (c == '\n') return LineResult::line;
        if (c == '\r') continue;
        line += c;
        if (line.size() > maxBytes) return LineResult::overlong;
    }
}

std::size_t FrameInput::readBytes(char* out, std::size_t count) {
    std::size_t done = 0;
    // A pipe may deliver less than was asked for, so reading continues until the count is met.
    while (done < count && !ended_) {
        std::size_t n = readSome(fd_, out + done, count - done);
        if (n == 0) ended_ = true;
        done += n;
    }
    return done;
}

} // namespace speech

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Frames a byte stream into newline-terminated lines of at most `maxLine` bytes.
// A longer line is dropped whole, up to its newline, and reported once. A line
// still open at the end of input is not a line and is dropped.
class LineFramer {
public:
    using OnLine = std::function<void(std::string_view line)>;
    using OnOverlong = std::function<void()>;

    LineFramer(std::size_t maxLine, OnLine onLine, OnOverlong onOverlong)
        : maxLine_(maxLine), onLine_(std::move(onLine)), onOverlong_(std::move(onOverlong)) {}

    void feed(std::string_view bytes);

    // At the end of input: hands over the line still open, for readers that take a
    // last line without its line feed. A dropped overlong tail stays dropped.
    void finish();

    // Bytes held for a line that has not ended yet.
    std::size_t pending() const { return buffer_.size(); }
    // Whether the stream stands inside a line: one held, or an overlong one being dropped.
    bool insideLine() const { return !buffer_.empty() || discarding_; }

private:
    std::size_t maxLine_;
    OnLine onLine_;
    OnOverlong onOverlong_;
    std::string buffer_;
    bool discarding_ = false; // inside an overlong line, until its newline
};

// Reads `fd` until end of input, handing over each chunk read; returns when the
// input ends or fails.
void readChunks(int fd, const std::function<void(std::string_view bytes)>& take);
// Reads `fd` until end of input, framing lines; returns when the input ends or fails.
void readLines(int fd, LineFramer& framer);
// The same, and returns as well once `stopFd` becomes readable.
void readLines(int fd, LineFramer& framer, int stopFd);

} // namespace platform

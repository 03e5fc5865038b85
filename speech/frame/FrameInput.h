#pragma once

#include <cstddef>
#include <string>

namespace speech {

// Standard input of a speech server. Header lines are read a byte at a time,
// so nothing past a line is taken from the input before it is wanted, and
// samples go straight into the caller's buffer, so no audio is held anywhere
// the server does not wipe.
class FrameInput {
public:
    enum class LineResult { line, ended, overlong };

    explicit FrameInput(int fd) : fd_(fd) {}

    // The next line without its line feed and with every carriage return
    // dropped. `overlong` when it grows beyond `maxBytes` (nothing more is read).
    LineResult readLine(std::string& line, std::size_t maxBytes);

    // Reads up to `count` bytes into `out`; fewer only when the input ends.
    std::size_t readBytes(char* out, std::size_t count);

private:
    int fd_;
    bool ended_ = false;
};

} // namespace speech

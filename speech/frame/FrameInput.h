#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace speech {

// Standard input of a speech server: header lines read byte by byte, samples in
// one bulk read, both through one buffer so that neither loses the other's bytes.
class FrameInput {
public:
    enum class LineResult { line, ended, overlong };

    explicit FrameInput(int fd) : fd_(fd) { buffer_.resize(64 * 1024); }

    // The next line without its line feed and with every carriage return
    // dropped. `overlong` when it grows beyond `maxBytes` (nothing more is read).
    LineResult readLine(std::string& line, std::size_t maxBytes);

    // Reads up to `count` bytes into `out`; fewer only when the input ends.
    std::size_t readBytes(char* out, std::size_t count);

private:
    bool fill();

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

} // namespace speech

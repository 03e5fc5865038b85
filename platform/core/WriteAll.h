#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// How a write of several bytes ended.
struct WriteOutcome {
    std::size_t taken = 0; // the bytes that went out, from the first on
    int error = 0;         // 0 when every byte went out
};

// Writes every byte of `bytes` to `descriptor`, going on after interrupted and
// partial writes. 0 when all went out, else the error number of the call that
// failed (EIO for a call that wrote nothing).
[[nodiscard]] int writeAll(int descriptor, std::string_view bytes);
// The same, saying as well how many bytes went out before a failure.
[[nodiscard]] WriteOutcome writeAllCounting(int descriptor, std::string_view bytes);

} // namespace platform

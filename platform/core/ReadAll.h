#pragma once

#include <string>

namespace platform {

// Reads `descriptor` to its end, appending to `bytes` and going on after
// interrupted reads. 0 at the end, else the error number of the read that failed
// (what was read before it stays in `bytes`).
[[nodiscard]] int readAll(int descriptor, std::string& bytes);

} // namespace platform

#pragma once

#include <string_view>

namespace platform {

// Writes every byte of `bytes` to `descriptor`, going on after interrupted and
// partial writes. 0 when all went out, else the error number of the call that
// failed (EIO for a call that wrote nothing).
[[nodiscard]] int writeAll(int descriptor, std::string_view bytes);

} // namespace platform

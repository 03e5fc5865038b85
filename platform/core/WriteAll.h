#pragma once

#include "platform/core/Json.h"

#include <string_view>

namespace platform {

// Writes every byte of `bytes` to `descriptor`, going on after interrupted and
// partial writes. 0 when all went out, else the error number of the call that
// failed (EIO for a call that wrote nothing).
[[nodiscard]] int writeAll(int descriptor, std::string_view bytes);

// Writes `value` compactly as one line with its line feed, in one piece: a value
// that cannot be written whole (see writeJson) writes nothing. True when the whole
// line went out.
[[nodiscard]] bool writeJsonLine(int descriptor, const Json& value, KeyOrder order = KeyOrder::insertion);

} // namespace platform

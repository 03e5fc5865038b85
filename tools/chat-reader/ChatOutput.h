#pragma once

#include "platform/core/Json.h"

#include <functional>

namespace tools {

// Writes one output object; false when it could not be written whole.
using Emit = std::function<bool(const platform::Json&)>;

// Writes `line` as compact JSON with sorted keys and a line feed, straight to
// standard output. A value that cannot be serialised is skipped.
bool emitToStandardOutput(const platform::Json& line);

} // namespace tools

#pragma once

#include "platform/core/Json.h"

#include <string>

namespace tools {

// The line a reader writes when its answer cannot be serialised.
inline constexpr const char* encodeFailedLine = R"({"ok":false,"reason":"encode_failed"})";

// The answer as one line without its line feed: keys in insertion order, or the
// fixed fallback line when the object cannot be written whole.
std::string answerLine(const platform::Json& answer);

// Writes the answer line to standard output, flushes it and ends the process at
// once with status 0; a worker that is still running ends with it.
[[noreturn]] void emitAndExit(const platform::Json& answer);

// Milliseconds rounded to the nearest integer, halves away from zero.
long long roundedMs(double ms);

} // namespace tools

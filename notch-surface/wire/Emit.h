#pragma once

#include "platform/core/Json.h"
#include "platform/core/SerialQueue.h"

#include <functional>
#include <string_view>

namespace notch {

// The one output queue: every line of the process is written from it, whole and
// in the order of the emit calls.
platform::SerialQueue& stdoutQueue();

// The capture hook: sees every outgoing object, also one the writer then drops.
// Set once before a mode starts; called on the emitting thread.
extern std::function<void(const platform::Json&)> emitTap;

// Writes one object as one line. An object that cannot be written whole (not an
// object, a non-finite number, text that is not UTF-8) is dropped without a trace.
void emit(const platform::Json& object);
// A "log" event with its message cut to 200 characters.
void emitLog(std::string_view message);
// Waits until every queued line is written, then ends the process with `status`.
[[noreturn]] void flushAndExit(int status);

} // namespace notch

#pragma once

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "tools/media-pause/MRCommand.h"
#include "tools/media-pause/ProcessFacts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// How long "resume --after-pause" waits for the pause answer on standard input.
inline constexpr std::int64_t PAUSE_ANSWER_WAIT_MS = 20000;

// What start-up binds once, before the command runs: the system services the
// commands reach, and the main thread's run loop and clock that their waits use.
struct Bindings {
    std::vector<std::string> argv; // without the program path; the first is the command word
    platform::desktop::Desktop* desktop = nullptr;
    platform::RunLoop* runLoop = nullptr;
    const platform::Clock* clock = nullptr;
    ProcessFacts realFacts;
    // The system's responsible-process lookup; absent when it cannot be found.
    std::function<ProcessId(ProcessId)> responsibleFn;
    // The media framework's send function (command number, options); absent when the
    // framework or the function cannot be loaded.
    std::function<bool(std::uint32_t, const void*)> sendCommandFn;
    std::string nowPlayingScript;
};

// Binds the live services of `desktop`.
Bindings bindStartup(std::vector<std::string> argv, platform::desktop::Desktop& desktop, platform::RunLoop& runLoop,
                     const platform::Clock& clock);

// Sends a media command; false when it could not be sent.
bool sendCommand(const Bindings& bindings, MRCommand command);

// Whole milliseconds of monotonic time since `start` (seconds of uptime), never negative.
std::int64_t wholeMsSince(const platform::Clock& clock, double start);
// a + b for non-negative b, stopping at the largest value rather than wrapping.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

} // namespace tools

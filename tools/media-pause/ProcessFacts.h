#pragma once

#include "tools/media-pause/MediaPauseArgs.h"

#include <functional>
#include <optional>
#include <string>

namespace tools {

// The three process questions attribution asks, as lookups, so that the self-check
// can answer them from a fixture tree instead of the system.
struct ProcessFacts {
    std::function<std::optional<ProcessId>(ProcessId)> parent;
    std::function<std::optional<ProcessId>(ProcessId)> responsible;
    // The bundle identifier of a regular application with this process id.
    std::function<std::optional<std::string>(ProcessId)> regularApp;
};

} // namespace tools

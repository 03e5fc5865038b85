#pragma once

#include "tools/media-pause/MediaPauseArgs.h"

#include <cstdint>
#include <optional>

namespace tools {

// One observation after a command was sent: an output sample, or a now-playing reading.
struct Sample {
    std::int64_t ms = 0; // since the command was accepted
    std::optional<BundleSet> outputting;
    std::optional<bool> playing;
};

} // namespace tools

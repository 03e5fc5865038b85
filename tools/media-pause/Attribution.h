#pragma once

#include "tools/media-pause/MediaPauseArgs.h"
#include "tools/media-pause/ProcessFacts.h"

#include <string>

namespace tools {

// Which application a sound-producing process stands for.
struct Attribution {
    enum class Kind { app, excluded, system };
    Kind kind = Kind::system;
    std::string bundleId; // for `app`

    static Attribution app(std::string bundleId) { return {Kind::app, std::move(bundleId)}; }
    static Attribution excluded() { return {Kind::excluded, {}}; }
    static Attribution system() { return {Kind::system, {}}; }
    bool operator==(const Attribution&) const = default;
};

// Walks up the parent processes to a regular application (at most 64 of them), then
// asks for the responsible process; the exclusion set wins at every step.
Attribution attribute(ProcessId pid, const PidSet& exclude, const ProcessFacts& facts);

} // namespace tools

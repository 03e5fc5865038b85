#pragma once

#include "platform/core/Json.h"
#include "tools/media-pause/Bindings.h"
#include "tools/media-pause/NowPlayingRead.h"
#include "tools/media-pause/Plan.h"
#include "tools/media-pause/Sample.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Which applications a pause stopped, and on which signal that rests.
struct PauseVerdict {
    std::vector<std::string> apps;
    std::optional<std::int64_t> quietMs; // the first observation that shows the pause
    std::string via;                     // "now_playing" or "core_audio"

    bool operator==(const PauseVerdict&) const = default;
};

// Whether to send the pause command at all.
Plan planPause(const std::optional<BundleSet>& outputting, const std::optional<NowPlaying>& nowPlaying, bool isSelf);
// The judgement after the watch; `samples` are in time order.
PauseVerdict pauseVerdict(const BundleSet& before, const std::optional<NowPlaying>& nowPlaying,
                          const std::vector<Sample>& samples);

// The "pause" command.
platform::Json runPause(const Bindings& bindings);

} // namespace tools

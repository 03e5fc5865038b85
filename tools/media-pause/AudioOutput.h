#pragma once

#include "platform/core/KeyedHash.h"
#include "tools/media-pause/Attribution.h"
#include "tools/media-pause/Bindings.h"
#include "tools/media-pause/NowPlayingRead.h"

#include <cstdint>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tools {

// The two properties read from an audio process object.
enum class AudioProperty { isRunningOutput, pid };

// The place of each audio process in one reading of the list, by its object id.
// The ids come from outside the program: slots by the keyed hash.
using AudioObjectIndex = std::unordered_map<std::uint32_t, std::size_t, platform::KeyedHash>;

// The audio object ids of all client processes; empty on any error.
std::vector<std::uint32_t> audioProcessObjects(const Bindings& bindings);
// One 32-bit property of an audio object, or none when it cannot be read.
std::optional<std::uint32_t> audioUInt32(const Bindings& bindings, std::uint32_t object, AudioProperty property);

// The applications producing sound now; none when the system has no audio process
// list (before macOS 14.2). Each sample attributes every outputting process anew.
std::optional<BundleSet> outputtingApps(const Bindings& bindings, const PidSet& exclude);

// The bundle identifiers of the running applications with these process ids.
BundleSet excludedBundles(const Bindings& bindings, const PidSet& pids);
// Whether the now-playing application is the host itself.
bool isSelfNowPlaying(const Bindings& bindings, const NowPlaying& nowPlaying, const PidSet& exclude);

} // namespace tools

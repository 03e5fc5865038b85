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

// The "resume" command: with "--after-pause" the apps come from the pause answer on
// standard input, otherwise from "--apps".
platform::Json runResume(const Bindings& bindings);
platform::Json runResumeAfterPause(const Bindings& bindings);
platform::Json resume(const std::vector<std::string>& apps, const Bindings& bindings);

// Whether to send the play command at all. `running` holds the apps that still run.
Plan planResume(const std::vector<std::string>& apps, const std::optional<BundleSet>& outputting,
                const std::optional<NowPlaying>& nowPlaying, const BundleSet& running);
// The ms of the first sample that shows one of the apps playing.
std::optional<std::int64_t> resumeLanded(const std::vector<std::string>& apps, const std::vector<Sample>& samples);
// The apps the first line of a pause answer names.
std::vector<std::string> appsFromPauseAnswer(const std::string& text);
// Everything read from `fd` once a line feed has arrived or the input ended; none when
// the deadline passes first, reading fails, or more than 65536 bytes come without a
// line feed.
std::optional<std::string> readFirstLine(int fd, std::int64_t deadlineMs, const platform::Clock& clock);

} // namespace tools

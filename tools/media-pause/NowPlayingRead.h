#pragma once

#include "platform/desktop/ScriptProcess.h"
#include "tools/media-pause/Bindings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tools {

struct NowPlaying {
    bool playing = false;
    std::optional<std::string> app; // passes isBundleID when present
    ProcessId pid = 0;              // the now-playing client; 0 when the script gave none

    bool operator==(const NowPlaying&) const = default;
};

struct NowPlayingReading {
    NowPlaying nowPlaying;
    std::int64_t ms = 0; // from the script's start to its answer

    bool operator==(const NowPlayingReading&) const = default;
};

// The reading one script answer carries, or none.
std::optional<NowPlayingReading> parseNowPlaying(const std::string& text);

// One run of the now-playing script beside the program, with a hard stop of its
// time-out plus 2000 ms after creation.
class NowPlayingRead {
public:
    // Launches the script at once; none when it cannot be launched.
    static std::unique_ptr<NowPlayingRead> start(const Bindings& bindings, const std::string& mode, std::int64_t timeoutMs);
    // A "read" with time-out 0, finished at once.
    static std::optional<NowPlaying> once(const Bindings& bindings);

    bool running() const { return process_->running(); }
    // Waits for the script, pumping the main run loop; the script has ended afterwards.
    std::optional<NowPlayingReading> finish();

private:
    NowPlayingRead(const Bindings& bindings, std::unique_ptr<platform::desktop::ScriptProcess> process, std::int64_t hardStopMs);

    const Bindings& bindings_;
    std::unique_ptr<platform::desktop::ScriptProcess> process_;
    double started_;
    std::int64_t hardStopMs_;
};

} // namespace tools

#pragma once

#include "tools/media-pause/Bindings.h"
#include "tools/media-pause/NowPlayingRead.h"
#include "tools/media-pause/Sample.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// What "pause" and "resume" observe after their command is accepted: output samples
// the command takes between 0.2-second pumps of the main run loop, and the final
// reading of a now-playing watcher script that runs beside them.
class CommandWatch {
public:
    // Starts the clock; with a mode, launches the watcher with `timeoutMs` (no watcher
    // when it cannot be launched).
    CommandWatch(const Bindings& bindings, const std::optional<std::string>& watcherMode, std::int64_t timeoutMs);

    std::int64_t elapsedMs() const { return wholeMsSince(*bindings_.clock, start_); }
    bool hasWatcher() const { return watcher_ != nullptr; }
    bool watcherRunning() const { return watcher_ && watcher_->running(); }
    // Returns early when the watcher ends: the end of its work is what the caller waits for.
    void pump() const { bindings_.runLoop->runInMode(platform::RunLoop::defaultMode, 0.2, true); }

    std::vector<Sample> samples;

    // Waits for the watcher, adds its reading, and gives the samples in time order.
    std::vector<Sample> finish();

private:
    const Bindings& bindings_;
    double start_;
    std::unique_ptr<NowPlayingRead> watcher_;
    std::int64_t launchMs_ = 0;
};

} // namespace tools

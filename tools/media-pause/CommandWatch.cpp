/*
 * Puts a command's own output samples and the watcher's final reading on one time line that begins
 * at construction.
 */
#include "tools/media-pause/CommandWatch.h"

#include <algorithm>

namespace tools {

CommandWatch::CommandWatch(const Bindings& bindings, const std::optional<std::string>& watcherMode, std::int64_t timeoutMs)
    : bindings_(bindings), start_(bindings.clock->uptime()) {
    if (watcherMode) watcher_ = NowPlayingRead::start(bindings, *watcherMode, timeoutMs);
    launchMs_ = elapsedMs();
}

std::vector<Sample> CommandWatch::finish() {
    // The script's own time counts from its start, which came launchMs after ours.
    if (watcher_)
        if (auto reading = watcher_->finish())
            samples.push_back({saturatingAdd(launchMs_, reading->ms), std::nullopt, reading->nowPlaying.playing});
    // The watcher's reading was appended last, and the stable sort keeps it after output samples
    // of the same millisecond.
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    // Moves the samples out, so finish() is meant to be called once.
    return std::move(samples);
}

} // namespace tools

/*
 * Serves playback state and commands from the model, applying delayed changes lazily: no timer
 * runs, and a delayed command only stores the new value with the uptime at which it lands. Each
 * public call first settles what is due, so it works on the state as of the current uptime. The
 * model is reached only through the desktop's read and change calls.
 */
#include "platform/desktop/MediaControl.h"

#include "platform/desktop/Desktop.h"

#include <cstdio>

namespace platform::desktop {

namespace {

// The audio process list came with macOS 14.2.
bool hasAudioProcessList(const std::string& osVersion) {
    int major = 0, minor = 0;
    // One parsed number is enough: "14" leaves the minor at 0 and has no list, while "14.2" has
    // one. Text that does not start with a number counts as having it.
    if (std::sscanf(osVersion.c_str(), "%d.%d", &major, &minor) < 1) return true;
    return major > 14 || (major == 14 && minor >= 2);
}

bool due(const std::optional<PendingChange>& pending, double uptime) { return pending && pending->at <= uptime; }

bool anyDue(const Media& media, double uptime) {
    if (media.nowPlaying && due(media.nowPlaying->pending, uptime)) return true;
    for (const auto& process : media.audioProcesses)
        if (due(process.pending, uptime)) return true;
    return false;
}

void land(bool& value, std::optional<PendingChange>& pending, double uptime) {
    if (!due(pending, uptime)) return;
    value = pending->value;
    pending.reset();
}

// Sets `value` now when `delayMs` is 0, otherwise once the delay has passed; a newer
// command replaces one that has not landed yet.
void schedule(bool& value, std::optional<PendingChange>& pending, bool target, std::int64_t delayMs, double uptime) {
    // Dropped even when the target equals the current value: a pause sent while a play is still
    // pending cancels it, and nothing is left to land.
    pending.reset();
    if (delayMs <= 0) {
        value = target;
        return;
    }
    // A delay of 250 ms asked at uptime 10 lands from uptime 10.25 on.
    if (value != target) pending = PendingChange{target, uptime + static_cast<double>(delayMs) / 1000.0};
}

} // namespace

void MediaControl::settle() const {
    double uptime = desktop_.time().uptime();
    // Looks with a read first, so that a query with nothing due makes no change to the model.
    if (!desktop_.read([&](const DesktopModel& model) { return anyDue(model.media, uptime); })) return;
    desktop_.change([&](DesktopModel& model) {
        Media& media = model.media;
        if (media.nowPlaying) land(media.nowPlaying->playing, media.nowPlaying->pending, uptime);
        for (auto& process : media.audioProcesses) land(process.runningOutput, process.pending, uptime);
    });
}

std::optional<NowPlaying> MediaControl::nowPlaying() const {
    settle();
    return desktop_.read([](const DesktopModel& model) -> std::optional<NowPlaying> {
        if (!model.media.nowPlayingAvailable) return std::nullopt;
        // A service that answers but has no player gives a default record; only an unavailable
        // service gives none.
        return model.media.nowPlaying.value_or(NowPlaying{});
    });
}

std::optional<std::vector<AudioProcess>> MediaControl::audioProcesses() const {
    settle();
    return desktop_.read([](const DesktopModel& model) -> std::optional<std::vector<AudioProcess>> {
        if (!model.media.audioProcessesAvailable || !hasAudioProcessList(model.settings.osVersion)) return std::nullopt;
        return model.media.audioProcesses;
    });
}

bool MediaControl::send(MediaCommand command) {
    settle();
    double uptime = desktop_.time().uptime();
    return desktop_.change([&](DesktopModel& model) {
        Media& media = model.media;
        if (!media.commandsAvailable) return false;
        if (!media.nowPlaying || !media.nowPlaying->app) return true; // accepted, nobody to act on it
        NowPlaying& player = *media.nowPlaying;
        // A toggle reverses the state playback is heading for: with a pause still pending this is
        // already false, so toggling asks for play.
        bool current = player.pending ? player.pending->value : player.playing;
        bool playing = command == MediaCommand::play ? true : command == MediaCommand::pause ? false : !current;
        schedule(player.playing, player.pending, playing, playing ? player.playsAfterMs : player.pausesAfterMs, uptime);
        // Followers take the player's target rather than toggling their own state, each with its
        // own delay.
        for (auto& process : media.audioProcesses)
            if (process.followsNowPlaying)
                schedule(process.runningOutput, process.pending, playing, playing ? process.startsAfterMs : process.stopsAfterMs,
                         uptime);
        return true;
    });
}

} // namespace platform::desktop

#include "platform/desktop/MediaControl.h"

#include "platform/desktop/Desktop.h"

namespace platform::desktop {

std::optional<NowPlaying> MediaControl::nowPlaying() const {
    return desktop_.read([](const DesktopModel& model) -> std::optional<NowPlaying> {
        if (!model.media.nowPlayingAvailable) return std::nullopt;
        return model.media.nowPlaying.value_or(NowPlaying{});
    });
}

std::optional<std::vector<AudioProcess>> MediaControl::audioProcesses() const {
    return desktop_.read([](const DesktopModel& model) -> std::optional<std::vector<AudioProcess>> {
        if (!model.media.audioProcessesAvailable) return std::nullopt;
        return model.media.audioProcesses;
    });
}

bool MediaControl::send(MediaCommand command) {
    return desktop_.change([&](DesktopModel& model) {
        Media& media = model.media;
        if (!media.commandsAvailable) return false;
        if (!media.nowPlaying || !media.nowPlaying->app) return true; // accepted, nobody to act on it
        bool playing = command == MediaCommand::play ? true : command == MediaCommand::pause ? false : !media.nowPlaying->playing;
        media.nowPlaying->playing = playing;
        for (auto& process : media.audioProcesses)
            if (process.followsNowPlaying) process.runningOutput = playing;
        return true;
    });
}

} // namespace platform::desktop

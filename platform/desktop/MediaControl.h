#pragma once

#include "platform/desktop/ScriptedData.h"

#include <optional>
#include <vector>

namespace platform::desktop {

class Desktop;

enum class MediaCommand { play, pause, togglePlayPause };

// The now-playing service, the audio process list and the play and pause commands.
class MediaControl {
public:
    explicit MediaControl(Desktop& desktop) : desktop_(desktop) {}

    // None when the now-playing service does not answer.
    std::optional<NowPlaying> nowPlaying() const;
    // None when the system has no audio process list (before macOS 14.2).
    std::optional<std::vector<AudioProcess>> audioProcesses() const;
    // False when commands cannot be sent. Pausing stops the now-playing player and the
    // audio processes that follow it; playing starts them again. Each reacts after its
    // own delay on the desktop's clock ("pausesAfterMs", "stopsAfterMs" ...).
    bool send(MediaCommand command);

private:
    // Lands the changes whose delay has passed.
    void settle() const;

    Desktop& desktop_;
};

} // namespace platform::desktop

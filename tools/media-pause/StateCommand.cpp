#include "tools/media-pause/StateCommand.h"

#include "tools/media-pause/AudioOutput.h"
#include "tools/media-pause/NowPlayingRead.h"

namespace tools {

platform::Json runState(const Bindings& bindings) {
    PidSet exclude = parsePids(argValue(bindings.argv, "--exclude-pid"));
    auto sample = outputtingApps(bindings, exclude);
    platform::Json answer = {{"ok", true}, {"coreAudio", sample.has_value()}};
    if (sample) answer["outputting"] = platform::Json(std::vector<std::string>(sample->begin(), sample->end()));
    // "state" always reads now playing, whatever "--without-now-playing" says.
    auto nowPlaying = NowPlayingRead::once(bindings);
    if (!nowPlaying) {
        answer["nowPlaying"] = nullptr;
        return answer;
    }
    answer["nowPlaying"] = {{"playing", nowPlaying->playing},
                            {"app", nowPlaying->app ? platform::Json(*nowPlaying->app) : platform::Json(nullptr)},
                            {"self", isSelfNowPlaying(bindings, *nowPlaying, exclude)}};
    return answer;
}

} // namespace tools

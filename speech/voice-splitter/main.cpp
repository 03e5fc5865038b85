/*
 * Loads the models named on the command line, announces itself with one JSON line on standard
 * output and then serves frames from standard input until serveFrames returns. Error messages go
 * to standard error, apart from the replies. Bad arguments exit with 2 and a failed load with 3.
 */
#include "speech/frame/FrameServer.h"
#include "speech/frame/SilenceWatchdog.h"
#include "speech/voice-splitter/VoiceSplitter.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace speech;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto settings = SplitterSettings::fromArguments(args, std::thread::hardware_concurrency());
    if (!settings) {
        std::fprintf(stderr, "voice-splitter: --segmentation <onnx> and --embedding <onnx> are required\n");
        return 2;
    }

    std::int64_t loadStart = steadyMs();
    auto loaded = VoiceSplitter::load(*settings);
    if (auto* failure = std::get_if<VoiceSplitter::LoadFailure>(&loaded)) {
        std::fprintf(stderr, *failure == VoiceSplitter::LoadFailure::diarization
                                 ? "voice-splitter: failed to load the segmentation/embedding models\n"
                                 : "voice-splitter: failed to load the embedding model\n");
        return 3;
    }
    auto& splitter = std::get<std::unique_ptr<VoiceSplitter>>(loaded);
    std::int64_t loadMs = steadyMs() - loadStart;

    // The watchdog starts only after the load, so a slow load does not count as silence.
    markAlive();
    startSilenceWatchdog();
    writeLine(STDOUT_FILENO, "{\"t\":\"ready\",\"proto\":1,\"dim\":" + std::to_string(splitter->dim()) +
                                 ",\"loadMs\":" + std::to_string(loadMs) + "}");
    serveFrames(STDIN_FILENO, STDOUT_FILENO, *splitter);
    return 0;
}

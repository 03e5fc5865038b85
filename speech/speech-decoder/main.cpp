/*
 * Starts speech-decoder: reads the options, prepares the library, loads the model, announces
 * itself on standard output and then serves frames from standard input. Exit status 2 means
 * unusable arguments and 3 a model that did not load. Messages for people go to standard error,
 * because standard output carries the protocol.
 */
#include "speech/frame/FrameProtocol.h"
#include "speech/frame/FrameServer.h"
#include "speech/frame/Options.h"
#include "speech/frame/SilenceWatchdog.h"
#include "speech/speech-decoder/WhisperDecoder.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace speech;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto settings = DecoderSettings::fromArguments(args, std::thread::hardware_concurrency());
    if (!settings) {
        std::fprintf(stderr, "speech-decoder: --model <path to ggml .bin> is required\n");
        return 2;
    }

    WhisperDecoder::prepareLibrary();
    // Asked after the library is silenced and before the model load, so a wrong language costs no
    // loading time.
    if (!WhisperDecoder::knowsLanguage(settings->language)) {
        std::fprintf(stderr, "speech-decoder: --language has to be auto or a language the decoder knows, such as en\n");
        return 2;
    }
    std::int64_t loadStart = steadyMs();
    auto decoder = WhisperDecoder::load(*settings);
    if (!decoder) {
        std::fprintf(stderr, "speech-decoder: failed to load model at %s\n", settings->modelPath.c_str());
        return 3;
    }
    std::int64_t loadMs = steadyMs() - loadStart;

    // Loading may outlast the idle limit, so the clock is set before the watchdog first looks at
    // it.
    markAlive();
    startSilenceWatchdog();
    writeLine(STDOUT_FILENO, "{\"t\":\"ready\",\"proto\":1,\"model\":" + jsonString(lastPathComponent(settings->modelPath)) +
                                 ",\"loadMs\":" + std::to_string(loadMs) + "}");
    serveFrames(STDIN_FILENO, STDOUT_FILENO, *decoder);
    return 0;
}

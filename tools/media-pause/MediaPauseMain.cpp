/*
 * Carries a run from the argument list to one printed answer: start-up is bound, the first
 * argument picks a command, and its JSON goes out as a single line. The clock and run loop are
 * locals of runMediaPause, so they live as long as the bindings that point at them.
 */
#include "tools/media-pause/MediaPauseMain.h"

#include "platform/core/Process.h"
#include "platform/desktop/SystemDesktop.h"
#include "tools/media-pause/JsonLine.h"
#include "tools/media-pause/PauseCommand.h"
#include "tools/media-pause/ResumeCommand.h"
#include "tools/media-pause/SelfTest.h"
#include "tools/media-pause/StateCommand.h"

#include <cstdio>
#include <iostream>

namespace tools {

namespace {

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

platform::Json runCommand(const Bindings& bindings) {
    const std::string word = bindings.argv.empty() ? std::string() : bindings.argv.front();
    if (word == "state") return runState(bindings);
    if (word == "pause") return runPause(bindings);
    if (word == "resume") return runResume(bindings);
    return {{"ok", false}, {"reason", "usage"}};
}

int runMediaPause(const std::vector<std::string>& argv) {
    // With the signal ignored, writing to a reader that has gone away fails instead of killing the
    // process.
    platform::ignoreSigpipe();
    platform::RealClock clock;
    platform::RunLoop runLoop(clock);
    auto& desktop = platform::desktop::systemDesktop();
    // Goes to standard error so that standard output carries nothing but the answer; the run
    // continues.
    if (auto error = platform::desktop::systemDesktopError()) std::cerr << "media-pause: " << *error << "\n";
    Bindings bindings = bindStartup(argv, desktop, runLoop, clock);

    if (!bindings.argv.empty() && bindings.argv.front() == "--selftest") return runSelftest(clock, printLine) ? 0 : 1;
    printLine(jsonLine(runCommand(bindings)));
    // The status is 0 even when the answer says "ok" is false; callers have to read the line.
    return 0;
}

} // namespace tools

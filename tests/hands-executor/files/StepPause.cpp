/*
 * Lets a helper process stop at a named step until it is killed, and prints its progress and
 * result as single lines on standard output. pauseAt stores the step, reachedStep compares each
 * step with it, and so pauseAt has to run before the verb starts.
 */
#include "tests/hands-executor/files/StepPause.h"

#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Failure.h"

#include <cstdio>
#include <unistd.h>

namespace hands::test {

namespace {

std::string& chosenStep() {
    static std::string step;
    return step;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Output to a pipe is buffered, and a killed process never writes its buffer out, so the line
    // must leave now.
    std::fflush(stdout);
}

} // namespace

void pauseAt(std::string step) { chosenStep() = std::move(step); }

void reachedStep(const std::string& name) {
    // The step name "list" prints every step passed and stops at none.
    if (chosenStep() == "list") return say("step " + name);
    if (chosenStep() != name) return;
    say("paused " + name);
    // pause returns after a handled signal, so the loop goes back to waiting.
    for (;;) ::pause();
}

void sayOutcome(const std::function<std::string()>& verb) {
    try {
        std::string answer = verb();
        say(answer.empty() ? "done" : "done " + answer);
    } catch (const Failure& failure) {
        say("failed " + failure.code + " " + failure.message);
    }
}

HandsGeneration currentGeneration() {
    auto& cancellation = hands::cancellation();
    return {cancellation, cancellation.current()};
}

int helperMain(int argc, char** argv, const HelperModes& modes) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == modes.verb && argc == 5) {
        pauseAt(argv[4]);
        modes.run(argv[2], argv[3]);
        return 0;
    }
    if (mode == "sweep" && argc == 3) {
        modes.sweep(argv[2]);
        say("swept");
        return 0;
    }
    std::fprintf(stderr, "usage: %s %s %s STEP | sweep FOLDER\n", argv[0], modes.verb.c_str(), modes.usage.c_str());
    return 2;
}

} // namespace hands::test

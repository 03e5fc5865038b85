#pragma once

#include "hands-executor/files/Sweeps.h"

#include <functional>
#include <string>

// What the crash helpers share: each stands in for one run of the executor and
// stops at a named step boundary, where the crash test kills it.
namespace hands::test {

// The step to stop at, from the command line. "list" says "step NAME" at every
// boundary and runs on; a name that never comes ("none") runs to the end.
void pauseAt(std::string step);
// A boundary: at the chosen one, says "paused NAME" and waits to be killed.
void reachedStep(const std::string& name);
// Runs a verb and says "done" with its answer (when it gives one), or "failed
// CODE MESSAGE" for the failure it throws.
void sayOutcome(const std::function<std::string()>& verb);
// The request generation current now.
HandsGeneration currentGeneration();

// A helper that runs a verb and sweeps as the next run would.
struct HelperModes {
    std::string verb;                                                // the first argument naming the run
    std::function<void(const std::string&, const std::string&)> run; // the verb on its two paths
    std::function<void(const std::string& folder)> sweep;            // what the next run clears first
    std::string usage;                                               // the two paths' names
};
// "VERB A B STEP" runs the verb, stopping at STEP; "sweep FOLDER" sweeps and then
// says "swept". Anything else is a usage error (2).
int helperMain(int argc, char** argv, const HelperModes& modes);

} // namespace hands::test

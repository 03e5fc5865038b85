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

} // namespace hands::test

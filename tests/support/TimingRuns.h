#pragma once

#include <functional>
#include <string>

namespace vesk::test {

// A verdict that reads the wall clock can be swayed by whatever else the machine
// is doing: it counts as failed only when it fails in each of three whole runs.
// Every other verdict fails at once.
inline constexpr int timingRuns = 3;

// Says on the test's output that the timing check `name` failed in run `run` of
// the three, with what was measured, and whether it runs again.
void sayTimingFailed(const std::string& name, int run, const std::string& measured = "");

// Runs `trial` until its timing holds, at most three times. The trial answers an
// empty text when its timing held, else what it measured. True when it held in
// one of the runs.
bool timingHoldsInOneOfThreeRuns(const std::string& name, const std::function<std::string()>& trial);

} // namespace vesk::test

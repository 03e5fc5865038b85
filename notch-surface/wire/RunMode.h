#pragma once

#include <string>
#include <vector>

namespace notch {

// How the program runs: for the host, or in one of its offline modes.
enum class RunMode { normal, selftest, probe, snapshot };

// Set once by the entry point before any mode starts.
extern RunMode runMode;
// Payload keys beginning with "_" are honoured only when this is set (self-check and snapshot).
extern bool labEnabled;

// "--selftest", then "--probe", then "--snapshot": the first present wins,
// wherever it stands; none of them is the normal run.
RunMode chooseRunMode(const std::vector<std::string>& args);

// Sets the globals every mode shares from the command line, before any mode
// starts, and gives the chosen mode.
RunMode beginRun(const std::vector<std::string>& args);

} // namespace notch

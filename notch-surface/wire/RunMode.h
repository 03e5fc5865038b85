#pragma once

#include <string>
#include <vector>

namespace notch {

enum class RunMode { normal, selftest, probe, snapshot };

// The mode the process runs in for its whole life; set once by main.
extern RunMode runMode;

// "--selftest", then "--probe", then "--snapshot": the first present wins,
// wherever it stands; none of them is the normal run.
RunMode chooseRunMode(const std::vector<std::string>& args);

} // namespace notch

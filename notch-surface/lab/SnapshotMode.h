#pragma once

#include <string>
#include <vector>

namespace notch {

// The offline modes. Each builds its own surfaces and ends the process itself.
[[noreturn]] void runSelftest();
[[noreturn]] void runProbe();
[[noreturn]] void runSnapshot(const std::string& outDir);

// The argument after the first "--snapshot" unless it begins with "--", else the
// current directory followed by "/vesk-notch-shots".
std::string snapshotOutDir(const std::vector<std::string>& args);

} // namespace notch

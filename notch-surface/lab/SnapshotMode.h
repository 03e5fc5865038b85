#pragma once

#include <string>
#include <vector>

namespace notch {

// The snapshot renderer: builds its own surfaces, renders its scenes into `outDir`
// and ends the process itself.
[[noreturn]] void runSnapshot(const std::string& outDir);

// The argument after the first "--snapshot" unless it begins with "--", else the
// current directory followed by "/vesk-notch-shots".
std::string snapshotOutDir(const std::vector<std::string>& args);

} // namespace notch

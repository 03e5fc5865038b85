#pragma once

#include "platform/core/Json.h"
#include "tools/media-pause/Bindings.h"

#include <string>
#include <vector>

namespace tools {

// The answer of one command word ("state", "pause", "resume"); the usage answer for
// any other word or none.
platform::Json runCommand(const Bindings& bindings);

// The whole program: binds start-up, runs the command, writes its answer line (or the
// self-check's lines) on standard output and gives the exit status.
int runMediaPause(const std::vector<std::string>& argv);

} // namespace tools

#pragma once

#include "platform/core/Clock.h"

#include <functional>
#include <string>

namespace tools {

// Runs the fixed catalogue of named checks on the program's own decision functions,
// printing one line per check and a summary through `print`; true when none failed.
bool runSelftest(const platform::Clock& clock, const std::function<void(const std::string&)>& print);

} // namespace tools

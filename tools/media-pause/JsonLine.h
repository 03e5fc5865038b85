#pragma once

#include "platform/core/Json.h"

#include <string>

namespace tools {

// The answer as one compact line with every object's keys sorted, or the fixed
// {"ok":false,"reason":"encode"} when it cannot be written whole.
std::string jsonLine(const platform::Json& answer);

} // namespace tools

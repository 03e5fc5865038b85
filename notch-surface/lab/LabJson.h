#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>

namespace notch {

// The lab's JSON files: pretty-printed, two spaces a level, keys sorted, whole
// numbers without a fraction; none when the value cannot be written whole.
std::optional<std::string> labJsonFile(const platform::Json& value);

} // namespace notch

#pragma once

#include "platform/core/Json.h"
#include "tools/media-pause/Bindings.h"

namespace tools {

// The "state" command: the applications producing sound and one now-playing reading.
platform::Json runState(const Bindings& bindings);

} // namespace tools

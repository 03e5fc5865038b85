#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"

#include <functional>

namespace notch {

// Where the normal run hands every host message: the one surface.
using HostHandler = std::function<void(platform::Json message)>;

// Builds and starts the one surface on the main loop; called once, before the
// reader starts. The handler it gives owns the surface.
using SurfaceStarter = std::function<HostHandler(platform::RunLoop& mainLoop, const platform::Clock& clock)>;

// The normal run: the surface, the line reader on standard input, the silence
// watchdog and the "ready" line, then the main loop until the process exits.
[[noreturn]] void runNormal(const SurfaceStarter& startSurface);

} // namespace notch

#pragma once

#include "hands-executor/scripts/ScriptEngine.h"
#include "platform/core/Json.h"

#include <functional>

namespace hands::HandsScripts {

// Runs one script request to its result object, or throws a Failure. `isCancelled`
// answers true once the request has been cancelled; `engine` gives the engine the
// handlers run on (the process's shared one).
platform::Json run(const platform::Json& params, const std::function<bool()>& isCancelled,
                   const std::function<Engine&()>& engine = sharedEngine);

} // namespace hands::HandsScripts

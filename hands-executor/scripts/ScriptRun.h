#pragma once

#include "platform/core/Json.h"

#include <functional>

namespace hands::HandsScripts {

// Runs one script request to its result object, or throws a Failure. `isCancelled`
// answers true once the request has been cancelled.
platform::Json run(const platform::Json& params, const std::function<bool()>& isCancelled);

} // namespace hands::HandsScripts

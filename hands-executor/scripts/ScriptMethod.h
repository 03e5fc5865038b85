#pragma once

#include "platform/core/Json.h"

#include <functional>

namespace hands {

// The executor's "script" method: runs the request through the script verbs and
// answers a verb's failure with its code, message and permission (never a detail).
platform::Json scriptMethod(const platform::Json& params, const std::function<bool()>& isCancelled);

} // namespace hands

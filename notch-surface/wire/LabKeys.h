#pragma once

#include "notch-surface/wire/RunMode.h"
#include "platform/core/Json.h"

#include <optional>

namespace notch {

// Payload keys beginning with an underscore force a layout or a look. They are
// honoured only while `labEnabled` is set (self-check and snapshot), so a host
// cannot use them.

// The payload's value for `key`, only while lab keys are honoured.
std::optional<platform::Json> labKey(const platform::Json& payload, const char* key);
// "_gap" clamped to 0 to 40, only while lab keys are honoured; otherwise 0.
double labGap(const platform::Json& payload);

} // namespace notch

#pragma once

#include "platform/core/Json.h"

#include <optional>

namespace notch {

// Payload keys beginning with an underscore force a layout or a look. They are
// honoured only in the self-check and snapshot modes, so a host cannot use them.
extern bool labEnabled;

// The payload's value for `key`, only while lab keys are honoured.
std::optional<platform::Json> labKey(const platform::Json& payload, const char* key);
// "_gap" clamped to 0 to 40, only while lab keys are honoured; otherwise 0.
double labGap(const platform::Json& payload);

} // namespace notch

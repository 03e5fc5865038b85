#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/ax/HandsActing.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>

namespace hands {

// The on/off state of a scalar: a boolean is itself, a number is on unless 0, a text
// has no state.
std::optional<bool> handsOn(const std::optional<AXScalar>& value);

// "act": one action on one element of another app's window: press, confirm,
// pick_row, set, toggle or select. Where the effect can be read back, "ok" says
// whether it took.
platform::Json handsAct(HandsActing& acting, const platform::Json& params, std::int64_t generation);

} // namespace hands

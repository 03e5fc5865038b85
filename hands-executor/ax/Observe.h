#pragma once

#include "hands-executor/ax/OwnWindowGuard.h"
#include "hands-executor/ax/KeptObservation.h"
#include "platform/core/Json.h"

#include <cstdint>

namespace hands {

inline constexpr double observeDefaultBudgetMs = 200;
inline constexpr std::int64_t observeDefaultMaxDimension = 1280;

// The "observe" method: the frontmost application, the displays, the pointer, the
// elements of the focused window that can be seen or used (walked breadth first
// until the time budget is spent) and, when asked, a screenshot. Forgets the kept
// observation before it looks and keeps the new one only when it succeeds.
platform::Json observe(const platform::Json& params, std::int64_t generation, OwnWindowGuard& guard, KeptObservation& kept);

} // namespace hands

#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <functional>

namespace hands {

// The "trash" action: checks every path of the action's "paths" before anything
// moves, forgets the kept observation, then moves each item to the Trash in order
// and reports it in "trashed" (with where it went) or "failures" (with the
// system's words, or "cancelled" for an item not tried after a cancellation).
// Nothing is deleted or resolved; "~" names the home folder as in every path.
// `clock` dates each item's entry in the Trash.
platform::Json trashAction(const platform::Json& action, const Cancellation& cancellation, std::int64_t generation,
                           const std::function<void()>& invalidateObservation, const platform::Clock& clock);

} // namespace hands

#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hands {

// What "act" hands on after its common checks: the input actions (pointer, press,
// drag, scroll, key, typing, activation) and the forgetting of the kept observation.
struct ActBranches {
    std::function<platform::Json(const platform::Json& action, const std::string& type, std::int64_t generation)> input;
    std::function<void()> invalidateObservation;
};

// The "act" method: reads the one "action" object and its "type", checks the
// generation, and runs the type's branch. The folder listing and the trash run
// here; every other known type goes to `branches.input`.
platform::Json act(const platform::Json& params, std::int64_t generation, const Cancellation& cancellation,
                   const ActBranches& branches, const platform::Clock& clock);

// The branches of a system without input services: an input action fails as
// unavailable (after the trust test where the action needs trust) and never
// reports a success; there is no observation to forget.
ActBranches unavailableActBranches();

} // namespace hands

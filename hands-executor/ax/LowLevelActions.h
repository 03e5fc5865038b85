#pragma once

#include "hands-executor/ax/KeptObservation.h"
#include "hands-executor/ax/OwnWindowGuard.h"
#include "hands-executor/ax/SyntheticEvents.h"
#include "hands-executor/protocol/Act.h"

#include <functional>

namespace hands {

// The input branches of "act" on the desktop: the observation checks, the guards and
// the synthetic events. `standAside` hides the cursor overlay before a pointer action.
ActBranches lowLevelActBranches(
    OwnWindowGuard& guard, KeptObservation& kept, std::function<void()> standAside,
    std::function<bool(int type)> canCreate = [](int) { return true; });

} // namespace hands

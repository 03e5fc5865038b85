#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/ax/HandsActing.h"
#include "hands-executor/ax/HandsWalk.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hands {

// How choosing a popup's entry ended.
struct HandsSelection {
    enum class Outcome { pressed, menuNotOpened, noSuchChoice };
    Outcome outcome = Outcome::pressed;
    bool landed = false;           // pressed: the popup shows the option and its menu closed
    std::optional<AXScalar> value; // pressed: the popup's value as last read
};

// Opens the popup, waits for its menu, presses the one entry titled exactly `option`
// and waits for the popup to show it. Unless the choice was made, the menu is closed
// again on every way out. The entries' titles are kept under `key` when given.
HandsSelection handsSelect(HandsActing& acting, const HandsNode& popup, const std::string& option,
                           const std::optional<HandsOptionKey>& key, std::int64_t generation);

} // namespace hands

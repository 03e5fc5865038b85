#pragma once

#include "notch-surface/wire/RunMode.h"

#include <utility>

namespace notch::selfcheck {

// Runs `body` as the normal run sees it: in the self-check mode lab keys are
// switched off for its length and on again afterwards; elsewhere it just runs.
template <class Body>
auto withLabKeysDisabled(Body&& body) {
    if (runMode != RunMode::selftest) return std::forward<Body>(body)();
    labEnabled = false;
    struct Restore {
        ~Restore() { labEnabled = true; }
    } restore;
    return std::forward<Body>(body)();
}

} // namespace notch::selfcheck

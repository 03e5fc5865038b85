#pragma once

#include "notch-surface/layout/Layout.h"

#include <cstdint>
#include <string>
#include <vector>

// The overflow checks' questions of a layout, and their seeded generator.
namespace notch::selfcheck {

// The sorted names of the controls that stick out of the bar (or above the window's top).
std::vector<std::string> escapedControls(const Layout& layout);
// The typing row and the draft card still carry their working controls.
bool interactionIntact(const Layout& layout, bool hasType, bool hasDraft, bool editing);

// The xorshift64* generator; the caller owns and seeds the state.
struct Xorshift64Star {
    std::uint64_t state;
    // A number in 0 to bound − 1 (0 for a bound below 2); every draw advances the state.
    std::uint64_t nextRand(std::uint64_t bound);
};

} // namespace notch::selfcheck

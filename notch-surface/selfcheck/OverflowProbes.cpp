/*
 * Judges a finished layout by its control rectangles and supplies the repeatable random numbers,
 * keeping no state beyond the generator's own.
 */
#include "notch-surface/selfcheck/OverflowProbes.h"

#include <algorithm>

namespace notch::selfcheck {

std::vector<std::string> escapedControls(const Layout& layout) {
    const platform::Rect& bar = layout.bar;
    std::vector<std::string> names;
    for (const auto& [key, r] : layout.controls) {
        // The top edge is held against 0 and the other three against the bar, each with 0.01 of
        // slack for rounding.
        if (r.y < -0.01 || r.y + r.height > bar.y + bar.height + 0.01 || r.x < bar.x - 0.01 ||
            r.x + r.width > bar.x + bar.width + 0.01)
            names.push_back(key);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool interactionIntact(const Layout& layout, bool hasType, bool hasDraft, bool editing) {
    if (hasType && !(layout.has("typeField") && layout.has("typeSubmit"))) return false;
    if (hasDraft) {
        auto send = layout.control("send");
        if (!layout.has("draftCard") || !send || send->width <= 0 || send->height <= 0) return false;
        if (editing && !layout.has("editField")) return false;
    }
    return true;
}

// A state of 0 stays 0 through all three shifts, so the seed must be nonzero.
std::uint64_t Xorshift64Star::nextRand(std::uint64_t bound) {
    std::uint64_t x = state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    state = x;
    const std::uint64_t r = (x * 0x2545F4914F6CDD1DULL) >> 33;
    // The shift by 33 leaves 31 bits; a bound below 2 becomes 1, which avoids dividing by zero.
    return r % (bound >= 2 ? bound : 1);
}

} // namespace notch::selfcheck

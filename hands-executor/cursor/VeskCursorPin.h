#pragma once

#include <cstdint>
#include <optional>

namespace hands {

// The window the overlay's panels are ordered directly above, at its level.
struct VeskCursorPin {
    std::optional<std::uint32_t> window; // none: the panels float at the front
    std::optional<std::int32_t> owner;   // the target's process, as the caller gave it
    int level = 0;
    bool raiseFront = false; // the target is the frontmost application's front window

    bool operator==(const VeskCursorPin&) const = default;
};

} // namespace hands

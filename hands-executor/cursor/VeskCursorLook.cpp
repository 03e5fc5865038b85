/*
 * Builds the overlay's look and lightens its fill for effects: a channel of 10 becomes 120.
 */
#include "hands-executor/cursor/VeskCursorLook.h"

#include <cmath>

namespace hands {

VeskCursorLook VeskCursorLook::vesk() { return {{10, 10, 10}, {10, 10, 10}, "Vesk", 0.18}; }

CursorRgb VeskCursorLook::effect() const {
    CursorRgb out;
    for (std::size_t i = 0; i < 3; ++i) out[i] = std::round(fill[i] + (255 - fill[i]) * 0.45);
    return out;
}

} // namespace hands

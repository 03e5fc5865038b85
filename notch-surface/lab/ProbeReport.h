#pragma once

#include "notch-surface/wire/Geometry.h"
#include "platform/core/Json.h"
#include "platform/desktop/Screen.h"
#include "platform/desktop/SystemVersion.h"
#include "platform/gfx/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace notch {

// The probe's geometry: from the main (else the first) screen, its size and
// display number; the camera housing between the auxiliary top areas under the
// safe-area inset from macOS 12 on, repaired by the sanitize rule; otherwise a
// centred 200-point notch at 656. No screen keeps the starting value whole.
Geometry probeGeometry(const std::optional<platform::desktop::Screen>& screen, platform::desktop::SystemVersion version);

// A window number as the window server's id: none when it is negative or wider
// than 32 bits, since no window of the server carries such a number.
std::optional<std::uint32_t> probeWindowId(std::int64_t windowNumber);

// What the window server says of one window.
struct ServerWindow {
    // The window layer, when the description holds an integer one.
    std::optional<std::int64_t> layer;
    // Top-left global bounds, when the description holds usable ones.
    std::optional<platform::Rect> bounds;
};

// What the probe reports of its own window.
struct ProbeFacts {
    std::int64_t windowNumber = 0;
    std::int64_t levelRaw = 0;
    platform::Rect appkitFrame; // bottom-left global coordinates
    Geometry geometry;
    // The window server's description list for the window; empty when it lists none.
    std::vector<ServerWindow> listed;
};

// The "probe" line: six keys, eight while the window server lists the window.
platform::Json probeLine(const ProbeFacts& facts);

} // namespace notch

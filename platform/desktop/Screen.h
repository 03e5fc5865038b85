#pragma once

#include "platform/desktop/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::desktop {

// One display of the machine, the one screen type of the platform. Its rectangles are
// in the desktop's global coordinates (top left of the main display, y down);
// `bottomLeftFromTopLeft` gives them as the window system places windows.
struct Screen {
    std::uint32_t id = 0;   // the display number
    Rect frame;             // points, global coordinates
    double scale = 1;       // pixels per point
    double safeAreaTop = 0; // the strip the camera housing hides; 0 without one
    // The strips left and right of the camera housing, when there is one.
    std::optional<Rect> auxiliaryTopLeft;
    std::optional<Rect> auxiliaryTopRight;

    bool operator==(const Screen&) const = default;
};

// The main (first) display's bottom edge, which the coordinate helpers turn about; 0
// without displays.
inline double mainDisplayBottom(const std::vector<Screen>& screens) { return screens.empty() ? 0 : screens.front().frame.maxY(); }

} // namespace platform::desktop

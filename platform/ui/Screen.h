#pragma once

#include "platform/gfx/Rect.h"

#include <optional>

namespace platform {

// One display as the window system describes it. Frames are in global screen
// coordinates: origin at the bottom left of the primary (first) screen, y up.
struct Screen {
    // The display's number ("NSScreenNumber" in its device description).
    int displayNumber = 0;
    Rect frame;
    // The frame less the menu bar and the dock.
    Rect visibleFrame;
    double backingScaleFactor = 2;
    // The height of the top strip hidden by the camera housing; 0 without one.
    double safeAreaTopInset = 0;
    // The strips left and right of the camera housing, when there is one.
    std::optional<Rect> auxiliaryTopLeftArea;
    std::optional<Rect> auxiliaryTopRightArea;

    bool operator==(const Screen&) const = default;
};

} // namespace platform

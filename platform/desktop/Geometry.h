#pragma once

#include "platform/gfx/Rect.h"

// Screen geometry of the simulated desktop: global points, origin at the top left
// of the main display, y growing downwards.
namespace platform::desktop {

using platform::Point;
using platform::Rect;
using platform::Size;

} // namespace platform::desktop

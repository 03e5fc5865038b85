#pragma once

#include "platform/gfx/Rect.h"

// Global screen points: origin at the top left of the main display, y grows downwards.
namespace hands {

using platform::Point;
using platform::Rect;

} // namespace hands

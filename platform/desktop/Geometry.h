#pragma once

#include "platform/gfx/Rect.h"

// Screen geometry of the simulated desktop: global points, origin at the top left
// of the main display, y growing downwards. The window system places windows and
// reads the pointer the other way up: origin at the bottom left of the main display,
// y growing upwards. Both share x; the helpers below turn one into the other, given
// the main display's bottom edge (its height, as it sits at the origin).
namespace platform::desktop {

using platform::Point;
using platform::Rect;
using platform::Size;

// The largest coordinate or extent the desktop keeps, in points: a description beyond
// it is refused, and what programs post is kept within it, so that the state file the
// desktop writes always loads again.
inline constexpr double maxCoordinate = 1000000;

inline Point bottomLeftFromTopLeft(Point point, double mainBottom) { return {point.x, mainBottom - point.y}; }
inline Point topLeftFromBottomLeft(Point point, double mainBottom) { return {point.x, mainBottom - point.y}; }
inline Rect bottomLeftFromTopLeft(const Rect& rect, double mainBottom) {
    return {rect.x, mainBottom - rect.maxY(), rect.width, rect.height};
}
inline Rect topLeftFromBottomLeft(const Rect& rect, double mainBottom) {
    return {rect.x, mainBottom - rect.maxY(), rect.width, rect.height};
}

// The window system's point-in-rectangle test for y-up coordinates: the left edge is
// inside and the right one outside; the top edge (the largest y) is inside and the
// bottom one outside. `Rect::contains` is the same test for y-down coordinates.
inline bool containsYUp(const Rect& rect, Point point) {
    return !rect.isEmpty() && point.x >= rect.minX() && point.x < rect.maxX() && point.y > rect.minY() && point.y <= rect.maxY();
}

} // namespace platform::desktop

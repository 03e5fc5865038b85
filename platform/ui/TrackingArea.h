#pragma once

#include "platform/gfx/Rect.h"

#include <cstdint>

namespace platform {

// The option bits of a tracking area, with the window system's numeric values.
namespace TrackingOptions {
constexpr unsigned mouseEnteredAndExited = 0x01;
constexpr unsigned mouseMoved = 0x02;
constexpr unsigned cursorUpdate = 0x04;
constexpr unsigned activeWhenFirstResponder = 0x10;
constexpr unsigned activeInKeyWindow = 0x20;
constexpr unsigned activeInActiveApp = 0x40;
constexpr unsigned activeAlways = 0x80;
constexpr unsigned assumeInside = 0x100;
constexpr unsigned inVisibleRect = 0x200;
constexpr unsigned enabledDuringMouseDrag = 0x400;
} // namespace TrackingOptions

// A region of a view whose pointer events the view asks for. With the
// inVisibleRect option the region is the view's visible rectangle, whatever `rect` says.
struct TrackingArea {
    std::uint64_t id = 0;
    Rect rect;
    unsigned options = 0;

    bool has(unsigned option) const { return (options & option) != 0; }
    bool operator==(const TrackingArea&) const = default;
};

} // namespace platform

#pragma once

#include "hands-executor/protocol/Geometry.h"

#include <cstdint>
#include <optional>

namespace hands {

// What "act" and the hands ask of the on-screen cursor overlay. The default is the
// overlay switched off: every call returns at once and nothing is drawn.
class CursorOverlay {
public:
    virtual ~CursorOverlay() = default;
    // Hides the pointer at once, keeping its place for the next glide.
    virtual void standAside() {}
    // Glides to the frame over the app's window and waits for the arrival; no frame
    // steps aside. Throws "cancelled" when the generation goes stale meanwhile.
    virtual void glide(const std::optional<Rect>& frame, std::int64_t generation, std::int32_t pid) {
        (void)frame;
        (void)generation;
        (void)pid;
    }
    // Queues the landing ripple and returns at once.
    virtual void ripple() {}
};

} // namespace hands

#pragma once

#include "hands-executor/ax/HandsWalk.h"
#include "hands-executor/ax/OwnWindowGuard.h"
#include "hands-executor/protocol/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace hands {

// What the acting hands ask of the on-screen cursor overlay. The default is the
// overlay switched off: the glide returns at once and nothing ripples.
struct HandsCursor {
    // Glides to the frame over the app's window and waits for the arrival; no frame
    // steps the pointer aside. Throws "cancelled" when the request is cancelled meanwhile.
    std::function<void(const std::optional<Rect>& frame, std::int64_t generation, std::int32_t pid)> glide =
        [](const std::optional<Rect>&, std::int64_t, std::int32_t) {};
    // Starts the landing ripple without waiting for it.
    std::function<void()> ripple = [] {};
};

// What "act", "menu", "type" and "key" of the hands share: the guard with its desktop,
// the kept looks, the cursor, and whether the system can make an input event of a
// type (tests make it refuse). Used only on the work queue.
struct HandsActing {
    OwnWindowGuard& guard;
    HandsLooks& looks;
    HandsCursor cursor;
    std::function<bool(int type)> canCreate = [](int) { return true; };

    platform::desktop::Desktop& desktop() const { return guard.desktop; }
};

} // namespace hands

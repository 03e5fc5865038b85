#pragma once

#include "hands-executor/ax/Target.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/desktop/Element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace hands {

// The latest observation, which "act" checks its requests against. Only "observe"
// and the observation checks touch it, both on the work queue.
struct KeptObservation {
    std::optional<std::string> observationId;
    std::optional<std::int32_t> observedPid;
    std::optional<platform::desktop::Element> observedWindow;
    std::optional<Rect> observedWindowBounds;
    std::optional<platform::desktop::Element> observedFocusedElement;
    std::unordered_map<std::string, Target> targets; // by element id

    // Forgets everything: no element id of any earlier observation can be used.
    void invalidate() { *this = KeptObservation{}; }
};

} // namespace hands

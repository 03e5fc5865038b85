#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/desktop/Element.h"

#include <optional>
#include <string>

namespace hands {

// One element that "observe" reported, as it was then, so that a later "act" can
// find it again by its id and check that it is still the same element.
struct Target {
    platform::desktop::Element element;
    Rect bounds;
    std::string label;
    std::string role;
    std::optional<AXScalar> value;
    std::optional<bool> selected;
    std::optional<Point> activationPoint;
};

} // namespace hands

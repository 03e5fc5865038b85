#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"

#include <vector>

namespace hands {

// The active displays in the system's order, the main display first; fails with
// "action_failed", "Cannot enumerate displays" when there are none (a machine always
// has one, so none means the list could not be read).
std::vector<platform::desktop::Screen> activeDisplays(platform::desktop::Desktop& desktop);

// {"id", "bounds", "scale"} of each display.
platform::Json displays(const std::vector<platform::desktop::Screen>& screens);

} // namespace hands

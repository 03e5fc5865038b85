#pragma once

#include "hands-executor/ax/HandsActing.h"
#include "platform/core/Json.h"

#include <cstdint>

// Menu picks, and the rule that keeps every hands operation away from the system's
// Force Quit command.
namespace hands {

// True when the menu item's shortcut is option+command+Escape (shift and control
// aside); throws when the shortcut cannot be read.
bool handsForceQuitMenuItem(platform::desktop::Desktop& desktop, platform::desktop::Element item);
// Throws "force_quit_refused" for the Force Quit item.
void handsRefuseForceQuit(platform::desktop::Desktop& desktop, platform::desktop::Element item);

// "menu": presses the item a path of 2 to 4 exact titles names, the menu bar walked
// without opening a menu.
platform::Json handsMenu(HandsActing& acting, const platform::Json& params, std::int64_t generation);

} // namespace hands

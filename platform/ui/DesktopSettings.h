#pragma once

#include "platform/desktop/Desktop.h"
#include "platform/ui/Screen.h"

#include <vector>

namespace platform {

class WindowServer;
class Workspace;

// The desktop description's screens as the window system lists them: frames
// turned from top-left global coordinates into bottom-left ones (y up from the
// primary screen's bottom edge). The visible frame leaves out the menu bar
// (as tall as the safe-area top, or 24 points without a camera housing)
// unless the menu bar hides itself; there is no dock.
std::vector<Screen> screensFromDesktop(const desktop::DesktopModel& model);

// Copies the desktop's screens and settings into a window server and a
// workspace, which post their change notifications.
void applyDesktop(const desktop::Desktop& desktop, WindowServer& server, Workspace& workspace);

} // namespace platform

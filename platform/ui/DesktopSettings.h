#pragma once

#include "platform/desktop/Desktop.h"

namespace platform {

class Workspace;

// Copies the desktop's display settings into a workspace, which posts its change
// notifications. (Screens need no copy: the window server reads the desktop's.)
void applyDesktop(desktop::Desktop& desktop, Workspace& workspace);

} // namespace platform

#pragma once

namespace platform {
class Window;
}

// Hiding the host's chosen windows while Mission Control is on screen. The table
// of windows (held weakly) and the subscription to changes of the active space
// are made at the first registration and last for the process; the timer that
// watches for Mission Control closing runs only while it is open. Main thread only.
namespace MissionControl {

// Adds the window to the table (once); no check runs until the next space change.
void registerWindow(platform::Window& window);

// Looks whether Mission Control is open, sets the registered windows' alpha to 0
// (open) or 1 (closed), and starts or stops the timer.
void check();

} // namespace MissionControl

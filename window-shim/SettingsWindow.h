#pragma once

#include "platform/desktop/Desktop.h"

#include <array>
#include <optional>

// The System Settings window the host can point at.
namespace SettingsWindow {

// x, y, width, height (global bounds, y down from the main display's top) and
// the window number.
using Record = std::array<double, 5>;

// The largest on-screen System Settings window of at least 320 × 240 at the normal
// layer; on equal areas the one nearer the front. None when it is not running or
// has no such window. Reads the desktop under its lock: any thread may ask.
std::optional<Record> largest(platform::desktop::Desktop& desktop);

} // namespace SettingsWindow

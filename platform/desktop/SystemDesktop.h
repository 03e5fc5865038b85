#pragma once

#include "platform/desktop/Desktop.h"

#include <optional>
#include <string>

namespace platform::desktop {

// The desktop the whole process runs on, as the real services are one per machine:
// loaded from VESK_DESKTOP on first use, on the real clock, writing back to
// VESK_DESKTOP_STATE. A description that cannot be loaded is reported once on
// standard error, and the process goes on with the empty desktop. Safe to call
// from any thread.
Desktop& systemDesktop();
// Why the description could not be loaded, when it could not.
std::optional<std::string> systemDesktopError();

} // namespace platform::desktop

#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>

namespace hands {

// "apps": the running applications with a face, with their windows, all window reads
// sharing one budget; apps not read in time are named in "windowsUnread".
platform::Json handsApps(platform::desktop::Desktop& desktop, std::int64_t generation);

// "open": launches an application by bundle id without bringing it to the front; a
// running one is answered at once.
platform::Json handsOpen(platform::desktop::Desktop& desktop, const platform::Json& params, std::int64_t generation);

} // namespace hands

#pragma once

#include "platform/desktop/AppleEvent.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::desktop {

class Desktop;
struct DesktopModel;

// Passes an event to the application its address names and waits at most
// `timeoutTicks` (1/60 s) for the answer, as the system's send does. The simulated
// Notes, Reminders, Calendar and Messages answer from the description's data and
// write their changes back. An application answers only while it runs (-600) and
// while its Automation permission is granted (-1743 denied, -1744 not yet asked); an
// answer later than the time-out is -1712. Every delivered event is logged in the
// model's `appleEvents`.
std::int32_t sendAppleEvent(Desktop& desktop, const AppleEvent& event, AppleReply& reply, std::int64_t timeoutTicks);

// The bundle id of the application an address names, from the running and installed
// applications: a bundle id as given, a file URL by the bundle's path, a process id or
// serial number by the running application with that pid.
std::optional<std::string> addressedBundle(const DesktopModel& model, const Descriptor& address);

// A process id read from a "kpid" (4 bytes) or "psn " (8 bytes) address.
std::optional<std::int32_t> addressedPid(const Descriptor& address);

// The plain text of a note's HTML body: tags dropped, line breaks and block ends as
// line feeds, the common entities decoded.
std::string plainTextOfHTML(const std::string& html);

} // namespace platform::desktop

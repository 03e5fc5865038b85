#pragma once

#include "hands-executor/protocol/Failure.h"

#include <string>

namespace hands {

// The C library's text for an error number.
std::string handsFileError(int error);
// A refused system call: "action_failed" with the system's text for its error number.
Failure handsSystemCallFailure(int error);
// The one answer for a name that something else already has.
Failure handsDestinationExists();
// A placeholder that could not be made: a taken name is "destination_exists",
// anything else the system-call failure.
Failure handsReservationFailure(int error);

} // namespace hands

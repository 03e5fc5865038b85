/*
 * Turns error numbers into failures: EEXIST from a reservation becomes "destination_exists", while
 * another number, such as EACCES, becomes "action_failed" with the platform's text for it.
 */
#include "hands-executor/files/FileFailures.h"

#include "platform/fs/SysResult.h"

#include <cerrno>

namespace hands {

std::string handsFileError(int error) { return platform::errorText(error); }

Failure handsSystemCallFailure(int error) { return Failure("action_failed", handsFileError(error)); }

Failure handsDestinationExists() {
    return Failure("destination_exists", "Something already has that name there; nothing was changed");
}

Failure handsReservationFailure(int error) { return error == EEXIST ? handsDestinationExists() : handsSystemCallFailure(error); }

} // namespace hands

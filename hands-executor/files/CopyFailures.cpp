/*
 * Builds the failures of a copy: a stop carries the code "cancelled", a refused flush
 * "action_failed" with the system's text for the error number in parentheses.
 */
#include "hands-executor/files/CopyFailures.h"

#include "hands-executor/files/FileFailures.h"

namespace hands {

Failure handsCopyStopped() { return Failure("cancelled", "Stopped before the copy was whole; nothing was changed"); }

Failure handsStoppedBeforeLanding() {
    return Failure("cancelled", "Stopped before the copy was put on its name; nothing was changed");
}

Failure handsFlushFailure(int error) {
    return Failure("action_failed", "The copy could not be put on the disk (" + handsFileError(error) + "); nothing was changed");
}

} // namespace hands

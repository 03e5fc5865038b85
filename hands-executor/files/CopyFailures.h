#pragma once

#include "hands-executor/protocol/Failure.h"

namespace hands {

// A copy stopped by a cancel before it was whole.
Failure handsCopyStopped();
// Keeping metadata or flushing stopped by a cancel, before the copy was landed.
Failure handsStoppedBeforeLanding();
// A flush the disk did not confirm.
Failure handsFlushFailure(int error);

} // namespace hands

#pragma once

#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/ax/OwnWindowGuard.h"

#include <memory>

namespace hands {

// The process's one own-window guard: the identity learnt from the start-up state
// and the desktop, the web app's origins, the main loop for the questions that must
// run there, and standard error for the keyboard guard's line.
std::shared_ptr<OwnWindowGuard> makeOwnWindowGuard(const ExecutorContext& context, platform::desktop::Desktop& desktop);

} // namespace hands

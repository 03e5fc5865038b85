#include "hands-executor/protocol/Handlers.h"

#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Failure.h"

namespace hands {

using platform::Json;

Handlers unavailableHandlers() {
    Handlers handlers;
    handlers.observe = [](const Json&, std::int64_t) -> Json { throw Failure("action_failed", "No frontmost application"); };
    // Acting needs accessibility trust first; without the service behind it, even a
    // trusted process is told that nothing was done.
    handlers.act = [](const Json&, std::int64_t) -> Json {
        requireAccessibility();
        throw Failure("unsupported_operation", "This method is not available on this system; nothing was done");
    };
    handlers.handsRequest = handlers.act;
    handlers.runScript = [](const Json&, const std::function<bool()>&) -> Json {
        throw Failure("unsupported_operation", "AppleScript is not available on this Mac");
    };
    handlers.cursorEnd = [] {};
    handlers.handsForget = [] {};
    handlers.resetTabWait = [](std::int64_t) {};
    return handlers;
}

} // namespace hands

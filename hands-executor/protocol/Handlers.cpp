#include "hands-executor/protocol/Handlers.h"

#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Failure.h"

namespace hands {

using platform::Json;

Handlers unavailableHandlers() {
    Handlers handlers;
    handlers.observe = [](const Json&, std::int64_t) -> Json { throw Failure("action_failed", "No frontmost application"); };
    handlers.act = [](const Json&, std::int64_t) -> Json {
        requireAccessibility();
        throw Failure("permission_required", "Accessibility access is required", std::string("accessibility"));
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

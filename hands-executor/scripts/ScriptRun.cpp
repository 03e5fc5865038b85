#include "hands-executor/scripts/ScriptRun.h"

#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptRequest.h"

namespace hands::HandsScripts {

platform::Json run(const platform::Json& params, const std::function<bool()>&) {
    parse(params);
    // No script engine runs the handlers here; a request that reads well still does nothing.
    throw Failure{"unsupported_operation", "AppleScript is not available on this Mac", std::nullopt};
}

} // namespace hands::HandsScripts

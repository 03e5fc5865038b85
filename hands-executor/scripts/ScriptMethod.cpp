/*
 * Runs a script request and rethrows a HandsScripts::Failure as the executor's own Failure type,
 * copying its three fields; other exceptions pass through unchanged.
 */
#include "hands-executor/scripts/ScriptMethod.h"

#include "hands-executor/protocol/Failure.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptRun.h"

namespace hands {

platform::Json scriptMethod(const platform::Json& params, const std::function<bool()>& isCancelled) {
    try {
        return HandsScripts::run(params, isCancelled);
    } catch (const HandsScripts::Failure& failure) {
        throw Failure(failure.code, failure.message, failure.permission);
    }
}

} // namespace hands

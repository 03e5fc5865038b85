#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <functional>

namespace hands {

// What the request loop calls for each method. Every entry takes its params object
// (and the request's generation when it can run long) and gives a result object or
// throws a Failure; the loop and the services meet only at these signatures.
struct Handlers {
    using Method = std::function<platform::Json(const platform::Json& params, std::int64_t generation)>;

    Method observe;      // "observe"
    Method act;          // "act"
    Method handsRequest; // "hands", routed further by its "op"
    // "script": runs one verb synchronously; `isCancelled` answers true once the
    // request's generation is no longer current. A verb's own failure arrives here
    // already turned into a Failure with its code, message and permission.
    std::function<platform::Json(const platform::Json& params, const std::function<bool()>& isCancelled)> runScript;
    std::function<void()> cursorEnd;   // the cursor's "end": hides the overlay; cannot fail
    std::function<void()> handsForget; // after a "cancel": forgets every kept look
    // Before every "act" and "hands" request: starts the request's tab-wait budget afresh.
    std::function<void(std::int64_t generation)> resetTabWait;
};

// The table of a program without the services behind the methods: each method fails
// as its service does when the system cannot give it, and never reports a success.
// The cursor overlay counts as off, so "end" has nothing to hide.
Handlers unavailableHandlers();

} // namespace hands

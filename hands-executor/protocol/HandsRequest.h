#pragma once

#include "hands-executor/protocol/Handlers.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <functional>

namespace hands {

// The handlers behind the "hands" operations, one per "op". Each takes the whole
// params object and the request's generation and gives a result or throws.
struct HandsOperations {
    Handlers::Method apps; // called once the router has checked that only "op" is given
    Handlers::Method open;
    Handlers::Method look;
    Handlers::Method act;
    Handlers::Method menu;
    Handlers::Method type;
    Handlers::Method key;
    Handlers::Method files;
    // Sees every result of "act", "menu", "type" and "key" before it is returned
    // (the cursor ripples on a landed action); gives it back unchanged.
    std::function<platform::Json(platform::Json result)> landed;
};

// The "hands" method: reads "op" and hands the params to its operation, by exact,
// case-sensitive name. A name outside the table fails with "Unknown hands op".
platform::Json handsRequest(const platform::Json& params, std::int64_t generation, const HandsOperations& operations);

// The operations of a system without the accessibility services: each fails after
// the trust test and never reports a success; nothing ripples.
HandsOperations unavailableHandsOperations();

} // namespace hands

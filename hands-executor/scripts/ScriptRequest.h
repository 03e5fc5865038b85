#pragma once

#include "hands-executor/scripts/ScriptVerb.h"
#include "platform/core/Json.h"
#include "platform/desktop/Descriptor.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hands::HandsScripts {

// A script request read from its params: the verb and its handler's arguments, in
// the handler's order, the missing value standing for every field not given.
struct Request {
    Verb verb = Verb::messagesPrepare;
    std::vector<platform::desktop::Descriptor> arguments;
    // The latest wall-clock moment, in milliseconds since 1970, at which a Messages
    // verb may still act.
    std::optional<double> notAfterMs;
};

// Reads a request's "params" object, checks in a fixed order and fails with the
// first problem found (an "invalid_request" Failure); touches nothing outside.
Request parse(const platform::Json& params);

// The readers parse is made of. A JSON null is a present value of the wrong kind.
std::optional<std::string> string(const platform::Json& params, std::string_view key, bool empty);
std::string required(const platform::Json& params, std::string_view key);
std::pair<std::optional<std::string>, std::optional<std::string>> nameOrId(const platform::Json& params, std::string_view nameKey,
                                                                           std::string_view idKey);
std::pair<std::optional<std::string>, std::optional<std::string>> titleOrId(const platform::Json& params);
// Only a JSON boolean; a number is refused.
std::optional<bool> flag(const platform::Json& params, std::string_view key);

} // namespace hands::HandsScripts

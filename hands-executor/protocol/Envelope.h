#pragma once

#include "hands-executor/protocol/Failure.h"
#include "platform/core/Json.h"

#include <string>
#include <string_view>
#include <variant>

namespace hands {

enum class Method { cursor, script, cancel, observe, act, hands };

// A request whose envelope passed every check.
struct Request {
    std::string id;
    Method method;
    platform::Json params; // an object; for "cursor" exactly {"op":"end"}, for "cancel" empty
};

// A line refused before it could be queued: the failure and the id to answer it
// under (empty when the line had no usable id).
struct Rejection {
    std::string id;
    Failure failure;
};

const char* methodName(Method method);

// Checks one request line (its line feed already removed) in the envelope's order;
// the first check that fails gives the rejection.
std::variant<Request, Rejection> readRequest(std::string_view line);

} // namespace hands

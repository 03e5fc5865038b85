#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>

namespace hands {

// The error value of every method: a machine code and words that say what was and
// was not done. Thrown inside; the request loop writes it as the reply's "error".
struct Failure {
    std::string code;
    std::string message;
    std::optional<std::string> permission;
    std::optional<platform::Json> detail; // extra keys merged into the error object

    Failure(std::string code, std::string message, std::optional<std::string> permission = std::nullopt,
            std::optional<platform::Json> detail = std::nullopt)
        : code(std::move(code)), message(std::move(message)), permission(std::move(permission)), detail(std::move(detail)) {}

    // {"code","message"[,"permission"]} plus the detail keys; detail never overrides those three.
    platform::Json json() const;

    static Failure cancelled() { return Failure("cancelled", "Computer action cancelled"); }
};

} // namespace hands

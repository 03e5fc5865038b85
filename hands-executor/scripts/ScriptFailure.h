#pragma once

#include "hands-executor/scripts/ScriptVerb.h"
#include "platform/core/Json.h"

#include <optional>
#include <string>

namespace hands::HandsScripts {

// The failure of a script verb, thrown as a value; the executor answers it with its
// code, message and permission.
struct Failure {
    std::string code;
    std::string message;
    std::optional<std::string> permission;

    bool operator==(const Failure&) const = default;
};

// The failure of a request the verb cannot take; nothing has been done.
Failure invalid(std::string message);

// The one failure of a handler reply the verb does not expect; it never says which
// item was wrong.
const Failure& shape();

// The key of a script error's number in the error a failed handler call reports.
inline constexpr const char* scriptErrorNumberKey = "errorNumber";

// The failure a handler call that raised a script error becomes. `error` is what
// the call reported (an object; absent when it reported nothing); `timedOut` says
// the run's deadline had passed when the call returned; `mayHaveWritten` that the
// verb writes and an event went out, so the person's data may have changed.
Failure scriptFailure(const std::optional<platform::Json>& error, Verb verb, bool timedOut, bool mayHaveWritten);

} // namespace hands::HandsScripts

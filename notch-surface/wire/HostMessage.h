#pragma once

#include "notch-surface/wire/LooseDictionary.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace notch {

// The host's message types, in the order the dispatcher tests them.
enum class HostMessageType {
    config,
    geometry,
    magnet,
    view,
    replyDelta,
    reactionReset,
    reaction,
    historyPage,
    wave,
    show,
    hide,
    composeDictation,
    composeLevel,
    composeInsert,
    typeSubmitAck,
    composeDraftRestore,
    composeDraftFlush,
    composePrefill,
    collapse,
    editCancel,
    ping,
    shutdown,
};

// The type of a host message, or the log line that refuses it.
struct MessageTypeOrLog {
    std::optional<HostMessageType> type;
    std::string log;
};
MessageTypeOrLog hostMessageType(const platform::Json& message);

// The integer part of a number, cut toward zero and clamped to the 64-bit range;
// a boolean counts as 1 or 0. Reads the stamps "epoch" and "seq".
std::optional<std::int64_t> intOf(const platform::Json& message, const char* key);
// An "epoch" or "seq" stamp: like `intOf`, but a value beyond ±2^53 (or not
// finite) gives nothing, as a mistyped key does. A clamped stamp would outrank
// every later one, and a reader of doubles could not hold it when echoed.
std::optional<std::int64_t> stampOf(const platform::Json& message, const char* key);
// A string as it is, a number's decimal text, and the empty string for anything else.
std::string turnOf(const platform::Json& message, const char* key);

} // namespace notch

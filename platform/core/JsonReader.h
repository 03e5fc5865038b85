#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Why a JSON text could not be read: the byte where reading stopped and the
// parser's own message. `numberOutOfRange` marks a number no double holds.
struct JsonReadError {
    std::size_t byte = 0;
    std::string message;
    bool numberOutOfRange = false;
};

// What reading a text cost: every key compared in looking for an object's key
// among the keys the object already holds, at least one a look. It grows with
// the keys read, whatever their number in one object and whatever the keys.
struct JsonReadCost {
    std::size_t keyProbes = 0;
};

// Reads one whole JSON text in time linear in its length. Objects keep their keys
// in the order they first appear; a repeated key keeps its first place and takes
// its last value, as the value's own parser does. The generic parser looks for
// every new key among all the keys its object holds, which a line of many keys
// turns into minutes.
std::variant<Json, JsonReadError> readJson(std::string_view text, JsonReadCost* cost = nullptr);

} // namespace platform

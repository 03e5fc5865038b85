#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace notch {

// Lenient readers of a loose dictionary: a view payload, a history row, the
// companion object or any object inside one. Every payload key is read by the
// same rule, wherever it is read:
// - a missing key, null, or a value of another JSON type gives nothing;
// - a value is only ever its own JSON type: "1", "true" and "NaN" are text, not
//   numbers or flags; true is not the number 1 and 1 is not true;
// - a number must be finite, and an integer must be whole (1.0 is 1, 1.5 is no integer).
// Two message readers are wider, as their messages are: the geometry counts a
// Boolean as 1 or 0 (Geometry.cpp), and the stamps "epoch", "seq" and "turnId"
// have `intOf` and `turnOf` (HostMessage.h).

// The value under `key` when `object` is an object holding it.
const platform::Json* memberOf(const platform::Json& object, const char* key);

// One value read by the rule above.
std::optional<std::string> stringValue(const platform::Json& value);
std::optional<bool> boolValue(const platform::Json& value);
std::optional<double> numberValue(const platform::Json& value);
std::optional<std::int64_t> integerValue(const platform::Json& value);

// A key read by the rule above.
std::optional<std::string> stringOf(const platform::Json& object, const char* key);
std::optional<bool> boolOf(const platform::Json& object, const char* key);
std::optional<double> numberOf(const platform::Json& object, const char* key);
std::optional<std::int64_t> integerOf(const platform::Json& object, const char* key);

// With the defaults a payload key takes: only the Boolean true is set, only text is text.
bool flagIn(const platform::Json& object, const char* key);
std::string textIn(const platform::Json& object, const char* key);

// The value as a list of objects, or nothing: a list that holds anything else
// is mistyped as a whole.
const platform::Json* objectListOf(const platform::Json* value);

} // namespace notch

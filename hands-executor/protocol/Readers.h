#pragma once

#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every value a request carries is taken out through these readers: each gives a
// value of the right type and range or throws an "invalid_request" Failure naming
// the value. A null counts as present and is refused like any other wrong kind.
namespace hands {

// The value under `key`, or nullptr when the key is absent (or `object` is no object).
const platform::Json* member(const platform::Json& object, std::string_view key);

Failure invalid(std::string message);

const platform::Json& object(const platform::Json* value);
std::string string(const platform::Json* value, std::string_view name, bool empty);
// Refuses a key outside `allowed`; "expectedObservationId" rides along with "type".
void fields(const platform::Json& object, const std::vector<std::string_view>& allowed);
double number(const platform::Json* value, std::string_view name);
std::int64_t integer(const platform::Json* value, std::string_view name, double min, double max);
bool boolean(const platform::Json* value, std::string_view name, bool fallback);
// "x" and "y", finite and within a million points of the origin.
Point point(const platform::Json& object);
// An absolute path; "~" and "~/..." are expanded to the home folder, "~user" is refused.
std::string absolutePath(const platform::Json* value, std::string_view name);

// The one shape of a rectangle in every result.
platform::Json rectangle(const Rect& rect);

} // namespace hands

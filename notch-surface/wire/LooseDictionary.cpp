/*
 * Reads values out of loosely typed JSON without ever converting one type into another. `memberOf`
 * finds the value, a value reader checks its type and range, and `read` joins the two for the
 * keyed forms. `flagIn` and `textIn` put a default on top, so a missing key and a mistyped one
 * look alike to their callers.
 */
#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace notch {

// The pointer leads into `object`, so it must not outlive it. A key holding JSON null still gives
// a pointer; the value readers then refuse it by type.
const platform::Json* memberOf(const platform::Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringValue(const platform::Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<bool> boolValue(const platform::Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<double> numberValue(const platform::Json& value) {
    if (!value.is_number()) return std::nullopt;
    double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::int64_t> integerValue(const platform::Json& value) {
    // An unsigned JSON integer also counts as an integer to the parser: test it
    // first, so one above the 64-bit range is no integer rather than a wrapped one.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    // Floating numbers get here, and so do values that are no number, which `numberValue` turns
    // away.
    auto number = numberValue(value);
    // Beyond 2^53 a double no longer tells whole numbers apart.
    if (!number || *number != std::trunc(*number) || std::fabs(*number) >= 9e15) return std::nullopt;
    // The cast is exact after these tests: 3.0 gives 3, while 3.5 and 9e15 have been refused.
    return static_cast<std::int64_t>(*number);
}

namespace {

// The return type is the reader's own optional, found by naming a call on `object` that is never
// run, so both returns agree on it.
template <typename Reader>
auto read(const platform::Json& object, const char* key, Reader reader) -> decltype(reader(object)) {
    const auto* value = memberOf(object, key);
    if (!value) return std::nullopt;
    return reader(*value);
}

} // namespace

std::optional<std::string> stringOf(const platform::Json& object, const char* key) { return read(object, key, stringValue); }
std::optional<bool> boolOf(const platform::Json& object, const char* key) { return read(object, key, boolValue); }
std::optional<double> numberOf(const platform::Json& object, const char* key) { return read(object, key, numberValue); }
std::optional<std::int64_t> integerOf(const platform::Json& object, const char* key) { return read(object, key, integerValue); }

bool flagIn(const platform::Json& object, const char* key) { return boolOf(object, key).value_or(false); }
std::string textIn(const platform::Json& object, const char* key) { return stringOf(object, key).value_or(""); }

// Takes a pointer so that the result of `memberOf` can be passed straight in, null included. An
// empty list passes and is returned, which keeps it apart from a mistyped one.
const platform::Json* objectListOf(const platform::Json* value) {
    if (!value || !value->is_array()) return nullptr;
    bool objects = std::all_of(value->begin(), value->end(), [](const platform::Json& item) { return item.is_object(); });
    return objects ? value : nullptr;
}

} // namespace notch

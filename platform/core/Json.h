#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A JSON value that keeps object keys in insertion order and keeps booleans,
// integers and doubles apart.
using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects a line may have; deeper values would
// exhaust the stack of every later copy or destruction of the value.
inline constexpr std::size_t maxJsonDepth = 512;

// Parses one line. Only an object or an array is accepted at the top level;
// invalid JSON, invalid UTF-8 and nesting deeper than maxJsonDepth give nullopt.
std::optional<Json> parseJsonLine(std::string_view line);

// About the memory `value` holds: its nodes, strings, arrays and members, with
// each allocation's bookkeeping. For bounding what a program keeps of its input.
std::size_t residentBytes(const Json& value);

enum class KeyOrder { insertion, sorted };

// Writes `value` compactly on one line. A double with an integral value is written
// without a fraction (32, not 32.0). A value that cannot be written whole (a
// non-finite number, a string that is not UTF-8) gives nullopt: never half a line.
std::optional<std::string> writeJson(const Json& value, KeyOrder order = KeyOrder::insertion);

// Writes `value` as writeJson does, with a line feed, to `descriptor` in one
// piece: a value that cannot be written whole writes nothing. True when the whole
// line went out.
[[nodiscard]] bool writeJsonLine(int descriptor, const Json& value, KeyOrder order = KeyOrder::insertion);

// Appends the JSON form of `text` (quoted and escaped); false when `text` is not UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

} // namespace platform

#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Strict reading of the face's asset files: every value must have the type the
// file format gives it, and the first fault ends the read with a reason that
// names the key, so a broken file can be reported once and refused whole.
namespace notch::AssetJson {

// The reason a file was refused.
struct Fault {
    std::string reason;
};

// One [time, value] key of a track; the file's extra numbers are dropped.
struct Keyframe {
    double time = 0;
    double value = 0;
    bool operator==(const Keyframe&) const = default;
};

// The largest asset file read; a larger one is refused before it is parsed.
inline constexpr std::uintmax_t maxFileBytes = 4 * 1024 * 1024;

// The file's text parsed as one JSON object; throws a Fault when it is not one.
platform::Json parseObject(const std::string& text);

// Each throws a Fault naming `where` when the value is missing or of another type.
const platform::Json& member(const platform::Json& object, const char* key, const std::string& where);
const platform::Json& object(const platform::Json& value, const std::string& where);
const platform::Json& array(const platform::Json& value, const std::string& where);
// A finite JSON number (booleans are not numbers).
double number(const platform::Json& value, const std::string& where);
// A number with no fraction (2.0 counts, 2.5 does not) within ±2^53.
std::int64_t integer(const platform::Json& value, const std::string& where);
std::string string(const platform::Json& value, const std::string& where);
bool boolean(const platform::Json& value, const std::string& where);
// An array of [time, value, …] arrays, each holding at least two numbers.
std::vector<Keyframe> keyframes(const platform::Json& value, const std::string& where);
// An object of name to keyframe list.
std::map<std::string, std::vector<Keyframe>> tracks(const platform::Json& value, const std::string& where);

// Shorthands of member plus the typed read.
double numberAt(const platform::Json& object, const char* key, const std::string& where);
std::int64_t integerAt(const platform::Json& object, const char* key, const std::string& where);
// A number that must be greater than 0 (sizes).
double positiveAt(const platform::Json& object, const char* key, const std::string& where);

// The longest duration or interval an asset may give, in seconds: every sample of
// a run over an asset's time is counted from it. The shipped ones are 8 at most.
inline constexpr double maxSeconds = 60;
// A duration or interval: above 0 and at most maxSeconds.
double durationAt(const platform::Json& object, const char* key, const std::string& where);

[[noreturn]] void fail(std::string reason);

} // namespace notch::AssetJson

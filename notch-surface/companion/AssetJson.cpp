/*
 * Reads typed values out of parsed JSON and throws a Fault at the first one that does not fit. The
 * readers build on each other: the shorthands call member and then a typed read, and tracks calls
 * keyframes, which calls array and number. Each passes down a path such as a.b[3], so the reason
 * names the exact place.
 */
#include "notch-surface/companion/AssetJson.h"

#include <cmath>

namespace notch::AssetJson {
namespace {

// An empty path stands for the top level, so the key appears there without a leading dot.
std::string child(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

std::string item(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

} // namespace

void fail(std::string reason) { throw Fault{std::move(reason)}; }

platform::Json parseObject(const std::string& text) {
    // The text may parse and still be refused: a bare array or number is valid JSON but no object.
    auto parsed = platform::parseJsonLine(text);
    if (!parsed || !parsed->is_object()) fail("not a JSON object");
    return std::move(*parsed);
}

// Returns a reference into the value passed in, so that value must outlive its use. A key present
// with null counts as found and is left to the typed read.
const platform::Json& member(const platform::Json& value, const char* key, const std::string& where) {
    const platform::Json& holder = object(value, where);
    auto found = holder.find(key);
    if (found == holder.end()) fail("\"" + child(where, key) + "\" is missing");
    return *found;
}

const platform::Json& object(const platform::Json& value, const std::string& where) {
    if (!value.is_object()) fail("\"" + where + "\" is not an object");
    return value;
}

const platform::Json& array(const platform::Json& value, const std::string& where) {
    if (!value.is_array()) fail("\"" + where + "\" is not an array");
    return value;
}

double number(const platform::Json& value, const std::string& where) {
    if (!value.is_number()) fail("\"" + where + "\" is not a number");
    double v = value.get<double>();
    if (!std::isfinite(v)) fail("\"" + where + "\" is not finite");
    return v;
}

std::int64_t integer(const platform::Json& value, const std::string& where) {
    // Up to this size a double holds every whole number exactly.
    constexpr double limit = 9007199254740992.0; // 2^53
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            // Compared as integers, because 9007199254740993 turned into a double would round to
            // the limit and pass. Testing before the cast also keeps huge unsigned values from
            // turning negative.
            if (u > static_cast<std::uint64_t>(limit)) fail("\"" + where + "\" is out of range");
            return static_cast<std::int64_t>(u);
        }
        auto i = value.get<std::int64_t>();
        if (i > static_cast<std::int64_t>(limit) || i < -static_cast<std::int64_t>(limit))
            fail("\"" + where + "\" is out of range");
        return i;
    }
    double v = number(value, where);
    // Numbers written with a fraction or exponent come here: 2.0 gives 2, 2.5 is refused. The
    // range is tested before the cast, which would be undefined for a value too large for the
    // type.
    if (v != std::trunc(v)) fail("\"" + where + "\" is not an integer");
    if (std::abs(v) > limit) fail("\"" + where + "\" is out of range");
    return static_cast<std::int64_t>(v);
}

std::string string(const platform::Json& value, const std::string& where) {
    if (!value.is_string()) fail("\"" + where + "\" is not a string");
    return value.get<std::string>();
}

bool boolean(const platform::Json& value, const std::string& where) {
    if (!value.is_boolean()) fail("\"" + where + "\" is not a boolean");
    return value.get<bool>();
}

std::vector<Keyframe> keyframes(const platform::Json& value, const std::string& where) {
    const platform::Json& list = array(value, where);
    std::vector<Keyframe> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string at = item(where, i);
        const platform::Json& key = array(list[i], at);
        if (key.size() < 2) fail("\"" + at + "\" holds fewer than two numbers");
        // The extra numbers are dropped but must still be finite numbers, so [0, 1, "x"] is
        // refused at index 2. They are checked ahead of the first two.
        for (std::size_t j = 2; j < key.size(); ++j) number(key[j], item(at, j));
        keys.push_back({number(key[0], item(at, 0)), number(key[1], item(at, 1))});
    }
    // Keys keep the file's order, and an empty list gives no keys; their times are not compared
    // with each other.
    return keys;
}

std::map<std::string, std::vector<Keyframe>> tracks(const platform::Json& value, const std::string& where) {
    std::map<std::string, std::vector<Keyframe>> result;
    // One bad keyframe ends the whole read, so a partial map is never returned.
    for (const auto& [name, list] : object(value, where).items()) result[name] = keyframes(list, child(where, name));
    return result;
}

double numberAt(const platform::Json& holder, const char* key, const std::string& where) {
    return number(member(holder, key, where), child(where, key));
}

std::int64_t integerAt(const platform::Json& holder, const char* key, const std::string& where) {
    return integer(member(holder, key, where), child(where, key));
}

double positiveAt(const platform::Json& holder, const char* key, const std::string& where) {
    double v = numberAt(holder, key, where);
    // Zero is refused along with negatives.
    if (!(v > 0)) fail("\"" + child(where, key) + "\" is not above 0");
    return v;
}

double durationAt(const platform::Json& holder, const char* key, const std::string& where) {
    double v = positiveAt(holder, key, where);
    // Exactly 60 passes; 60.5 is refused.
    if (v > maxSeconds) fail("\"" + child(where, key) + "\" is more than 60 seconds");
    return v;
}

} // namespace notch::AssetJson

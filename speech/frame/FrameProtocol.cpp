/*
 * Picks fields out of header lines by searching for their quoted keys, and builds the JSON text of
 * replies. Both integer readers share one scanner, which also reports where the digits stopped so
 * that the stricter reader can check what follows.
 */
#include "speech/frame/FrameProtocol.h"

#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <optional>

namespace speech {

// The closing quote is part of the pattern, so "ping" does not match "pings"; a space after the
// colon prevents a match.
bool frameIs(std::string_view line, std::string_view name) {
    std::string pattern = "\"t\":\"";
    pattern += name;
    pattern += '"';
    return line.find(pattern) != std::string_view::npos;
}

namespace {

// The integer after the first "key": and the position just past its digits.
struct IntegerField {
    std::int64_t value;
    std::size_t end;
};

std::optional<IntegerField> integerField(std::string_view line, std::string_view key) {
    std::string pattern = "\"";
    pattern += key;
    pattern += "\":";
    // Only the first occurrence of the key counts; when no number follows it, later ones are not
    // tried.
    auto at = line.find(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + pattern.size();
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) return std::nullopt;
    bool negative = line[i] == '-';
    if (negative) ++i;
    if (i == line.size() || line[i] < '0' || line[i] > '9') return std::nullopt;
    constexpr std::int64_t limit = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        // Checking after each digit keeps the value at or below 2^40 before the next
        // multiplication by ten, so it cannot overflow 64 bits.
        if (value > limit) return std::nullopt;
    }
    return IntegerField{negative ? -value : value, i};
}

} // namespace

std::int64_t jsonInt(std::string_view line, std::string_view key, std::int64_t fallback) {
    auto field = integerField(line, key);
    return field ? field->value : fallback;
}

std::int64_t jsonWholeInt(std::string_view line, std::string_view key, std::int64_t fallback) {
    auto field = integerField(line, key);
    if (!field) return fallback;
    // "1.5e3" or "16000.0" is no integer, however its first digits read.
    bool valueEnds = field->end == line.size() || line.find_first_of(" \t,}", field->end) == field->end;
    // For 16000.0 the digits stop at the point, so this gives the fallback where jsonInt gives
    // 16000.
    return valueEnds ? field->value : fallback;
}

std::string jsonString(std::string_view text) {
    std::string quoted;
    if (!platform::appendJsonString(quoted, text)) platform::appendJsonString(quoted, platform::repairUtf8(text));
    return quoted;
}

std::string jsonEscape(std::string_view text) {
    std::string quoted = jsonString(text);
    return quoted.substr(1, quoted.size() - 2);
}

// The code is inserted unescaped, so it must hold no quotes, backslashes or control bytes.
std::string errorLine(std::int64_t id, std::string_view code) {
    return "{\"t\":\"error\",\"id\":" + std::to_string(id) + ",\"msg\":\"" + std::string(code) + "\"}";
}

} // namespace speech

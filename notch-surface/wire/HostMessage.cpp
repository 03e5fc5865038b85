/*
 * Reads the parts of a host message that are needed before its content: the type and the stamps.
 * `hostMessageType` looks the "t" text up in the name table and gives either a type or a log line.
 * The number readers go through the parser's unsigned, signed and floating kinds one by one,
 * because each has its own way of leaving the 64-bit range.
 */
#include "notch-surface/wire/HostMessage.h"

#include "notch-surface/wire/RawValues.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace notch {

namespace {

using T = HostMessageType;
// The names as they appear on the wire. A type without a row here cannot be received, as its name
// is refused as unknown.
constexpr RawNames<T, 22> names{{
    {T::config, "config"},
    {T::geometry, "geometry"},
    {T::magnet, "magnet"},
    {T::view, "view"},
    {T::replyDelta, "replyDelta"},
    {T::reactionReset, "reactionReset"},
    {T::reaction, "reaction"},
    {T::historyPage, "historyPage"},
    {T::wave, "wave"},
    {T::show, "show"},
    {T::hide, "hide"},
    {T::composeDictation, "composeDictation"},
    {T::composeLevel, "composeLevel"},
    {T::composeInsert, "composeInsert"},
    {T::typeSubmitAck, "typeSubmitAck"},
    {T::composeDraftRestore, "composeDraftRestore"},
    {T::composeDraftFlush, "composeDraftFlush"},
    {T::composePrefill, "composePrefill"},
    {T::collapse, "collapse"},
    {T::editCancel, "editCancel"},
    {T::ping, "ping"},
    {T::shutdown, "shutdown"},
}};

// Keeps a long unknown name from filling the log; counted in whole characters, so none is cut in
// two.
constexpr std::size_t unknownNameShown = 24;

std::int64_t clampToInt64(double value) {
    // 2^63 is exact as a double; everything at or above it saturates.
    constexpr double limit = 9223372036854775808.0;
    // Both limits are tested before the cast, which is undefined for a double out of range.
    // Infinities end here too.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

} // namespace

MessageTypeOrLog hostMessageType(const platform::Json& message) {
    auto t = stringOf(message, "t");
    // A "t" that is not text is refused with the same words as a missing one.
    if (!t) return {std::nullopt, "cmd missing t"};
    if (auto type = fromRawName(names, *t)) return {type, {}};
    return {std::nullopt, "unknown cmd " + std::string(platform::graphemePrefix(*t, unknownNameShown))};
}

std::optional<std::int64_t> intOf(const platform::Json& message, const char* key) {
    const auto* value = memberOf(message, key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    // Unsigned comes first because the parser also counts such a number as an integer, and reading
    // one above the signed maximum as signed would wrap it.
    if (value->is_number_unsigned()) {
        auto unsignedValue = value->get<std::uint64_t>();
        constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(unsignedValue > max ? max : unsignedValue);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        double number = value->get<double>();
        // NaN fails both comparisons in `clampToInt64` and would reach its cast.
        if (std::isnan(number)) return std::nullopt;
        return clampToInt64(number);
    }
    return std::nullopt;
}

std::optional<std::int64_t> stampOf(const platform::Json& message, const char* key) {
    // 2^53 itself is accepted; the integer 2^53 + 1 is refused.
    constexpr std::int64_t limit = std::int64_t{1} << 53;
    const auto* value = memberOf(message, key);
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) {
        auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(limit)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer()) {
        auto number = value->get<std::int64_t>();
        if (number > limit || number < -limit) return std::nullopt;
        return number;
    }
    if (value->is_number_float()) {
        double number = value->get<double>();
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(limit)) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(number));
    }
    return intOf(message, key); // a boolean, or nothing
}

std::string turnOf(const platform::Json& message, const char* key) {
    const auto* value = memberOf(message, key);
    if (!value) return {};
    if (value->is_string()) return value->get<std::string>();
    // The number 7 and the text "7" name the same turn. A number that cannot be written gives the
    // empty string, like a missing key.
    if (value->is_number()) return platform::writeJson(*value).value_or("");
    return {};
}

} // namespace notch

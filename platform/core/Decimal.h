#pragma once

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace platform {

// The whole text as a decimal integer of the type: one optional sign, then ASCII
// digits only, within the type's range ("-0" is 0, also for unsigned types). No
// spaces, no second sign, no other character; anything else gives none.
template <class Integer>
std::optional<Integer> parseDecimal(std::string_view text) {
    static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign itself.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    using Limits = std::numeric_limits<Integer>;
    if (!negative) {
        if (magnitude > static_cast<unsigned long long>(Limits::max())) return std::nullopt;
        return static_cast<Integer>(magnitude);
    }
    if (magnitude == 0) return Integer{0};
    if constexpr (std::is_unsigned_v<Integer>) {
        return std::nullopt;
    } else {
        // The most negative value has no positive counterpart: count from -1.
        if (magnitude - 1 > static_cast<unsigned long long>(Limits::max())) return std::nullopt;
        return static_cast<Integer>(-static_cast<Integer>(magnitude - 1) - 1);
    }
}

} // namespace platform

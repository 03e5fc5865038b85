#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace notch {

// The raw string values of an enumeration, in declaration order. Parsing is an
// exact match: case matters and no other spelling is taken.
template <class Enum, std::size_t N>
using RawNames = std::array<std::pair<Enum, std::string_view>, N>;

template <class Enum, std::size_t N>
std::optional<Enum> fromRawName(const RawNames<Enum, N>& names, std::string_view raw) {
    for (const auto& [value, name] : names) {
        if (name == raw) return value;
    }
    return std::nullopt;
}

template <class Enum, std::size_t N>
std::string_view rawNameOf(const RawNames<Enum, N>& names, Enum value) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) return name;
    }
    return {};
}

} // namespace notch

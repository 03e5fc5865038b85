#pragma once

#include <cstdint>

// The result codes of accessibility messages, with the system's own numbers, so that
// callers can compare against the values they are documented with.
namespace platform::desktop::AXError {

inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t failure = -25200;
inline constexpr std::int32_t illegalArgument = -25201;
inline constexpr std::int32_t invalidElement = -25202;
inline constexpr std::int32_t cannotComplete = -25204; // the application did not answer in time
inline constexpr std::int32_t attributeUnsupported = -25205;
inline constexpr std::int32_t actionUnsupported = -25206;
inline constexpr std::int32_t notImplemented = -25208;
inline constexpr std::int32_t apiDisabled = -25211;
inline constexpr std::int32_t noValue = -25212;

} // namespace platform::desktop::AXError

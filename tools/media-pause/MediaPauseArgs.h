#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tools {

using ProcessId = std::int32_t;
using PidSet = std::set<ProcessId>;
using BundleSet = std::set<std::string>;

// The element right after the first element equal to `flag`; none when there is no
// such element or it is the last one.
std::optional<std::string> argValue(const std::vector<std::string>& args, const std::string& flag);
bool hasFlag(const std::vector<std::string>& args, const std::string& flag);

// Comma-separated process ids; pieces that are not signed 32-bit decimals, and ids of
// 1 or less, are dropped.
PidSet parsePids(const std::optional<std::string>& text);
// Comma-separated bundle identifiers in order of first appearance; others are dropped.
std::vector<std::string> parseApps(const std::optional<std::string>& text);
// The program's one test of a bundle identifier: 1 to 255 ASCII letters, digits,
// ".", "-" and "_", beginning with a letter or digit.
bool isBundleID(const std::string& text);
// A whole non-negative decimal within 64 bits, capped at `max`; anything else gives
// `fallback`.
std::int64_t parseMs(const std::optional<std::string>& text, std::int64_t fallback, std::int64_t max);

} // namespace tools

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Decimal integers as the readers take them: an optional leading sign, then digits only.
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

// The argument after the first occurrence of `option`; nullopt when the option is
// absent or is the last argument.
std::optional<std::string> valueAfter(const std::vector<std::string>& args, std::string_view option);
bool hasArgument(const std::vector<std::string>& args, std::string_view option);

// "--exclude-pid" means the same in every reader: -1 unless its first occurrence is
// followed by a readable signed 32-bit number.
std::int32_t readExcludePid(const std::vector<std::string>& args);

} // namespace tools

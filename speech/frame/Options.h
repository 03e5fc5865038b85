#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command lines of the speech servers: "--name value" pairs.
namespace speech {

// The value after the first argument equal to `name`; none when there is no such
// argument or nothing follows it.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::string_view name);

// The leading decimal integer of the text: white space and one sign may lead,
// reading stops at the first non-digit, no digits read as 0, and values beyond
// the int range saturate.
int leadingInt(std::string_view text);

// "--threads": below 1 (or absent, or not a number) gives `fallback`; never more
// than the machine's hardware threads when those are known.
int threadCount(const std::optional<std::string>& value, int fallback, unsigned hardwareThreads);

// The text after the last "/", or the whole path when it has none.
std::string lastPathComponent(std::string_view path);

} // namespace speech

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The value after the first argument equal to `name` (the scan includes the
// program's own path). An option given last has no value and counts as absent.
std::optional<std::string> strArg(const std::vector<std::string>& args, std::string_view name);

// A whole decimal number in the signed 64-bit range, with an optional sign;
// anything else, or an absent option, gives `fallback`.
std::int64_t intArg(const std::vector<std::string>& args, std::string_view name, std::int64_t fallback);

// Parses the value of an integer option; nullopt when it is not a whole decimal number in range.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

// What the host asked for on the command line.
struct ChatReaderOptions {
    std::int64_t limitArg = 0;
    std::int64_t sinceArg = 0;
    std::string requestedMode;
    std::string chatArg;
    std::string contactsArg = "use";
    std::optional<std::string> dbArg;
    std::optional<std::string> contactsFile;
    bool snapshot = false;

    static ChatReaderOptions parse(const std::vector<std::string>& args);
};

} // namespace tools

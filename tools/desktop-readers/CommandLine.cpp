#include "tools/desktop-readers/CommandLine.h"

#include "platform/core/Decimal.h"

#include <algorithm>

namespace tools {

std::optional<std::int32_t> parseInt32(std::string_view text) { return platform::parseDecimal<std::int32_t>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return platform::parseDecimal<std::int64_t>(text); }

std::optional<std::string> valueAfter(const std::vector<std::string>& args, std::string_view option) {
    auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end() || std::next(found) == args.end()) return std::nullopt;
    return *std::next(found);
}

bool hasArgument(const std::vector<std::string>& args, std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

std::int32_t readExcludePid(const std::vector<std::string>& args) {
    auto value = valueAfter(args, "--exclude-pid");
    if (!value) return -1;
    return parseInt32(*value).value_or(-1);
}

} // namespace tools

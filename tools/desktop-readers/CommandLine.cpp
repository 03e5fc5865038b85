#include "tools/desktop-readers/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace tools {

namespace {

template <typename Int>
std::optional<Int> parseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // Read the digits with the sign in front so that the most negative value fits.
    std::string signedDigits = negative ? "-" : "";
    signedDigits.append(text);
    Int value{};
    auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) { return parseDecimal<std::int32_t>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return parseDecimal<std::int64_t>(text); }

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

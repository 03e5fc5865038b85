#include "tools/chat-reader/ChatReaderOptions.h"

#include <algorithm>
#include <charconv>

namespace tools {

std::optional<std::string> strArg(const std::vector<std::string>& args, std::string_view name) {
    auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end() || std::next(found) == args.end()) return std::nullopt;
    return *std::next(found);
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would accept a second sign after the one removed above.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::string digits(negative ? "-" : "");
    digits.append(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::int64_t intArg(const std::vector<std::string>& args, std::string_view name, std::int64_t fallback) {
    auto text = strArg(args, name);
    if (!text) return fallback;
    return parseWholeNumber(*text).value_or(fallback);
}

ChatReaderOptions ChatReaderOptions::parse(const std::vector<std::string>& args) {
    ChatReaderOptions options;
    options.limitArg = intArg(args, "--limit", 0);
    options.sinceArg = intArg(args, "--since", 0);
    options.requestedMode = strArg(args, "--mode").value_or("");
    options.chatArg = strArg(args, "--chat").value_or("");
    options.contactsArg = strArg(args, "--contacts").value_or("use");
    options.dbArg = strArg(args, "--db");
    options.contactsFile = strArg(args, "--contacts-file");
    options.snapshot = std::find(args.begin(), args.end(), "--snapshot") != args.end();
    return options;
}

} // namespace tools

#include "tools/chat-reader/ChatReaderOptions.h"

#include "platform/core/Decimal.h"

#include <algorithm>

namespace tools {

std::optional<std::string> strArg(const std::vector<std::string>& args, std::string_view name) {
    auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end() || std::next(found) == args.end()) return std::nullopt;
    return *std::next(found);
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text) { return platform::parseDecimal<std::int64_t>(text); }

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

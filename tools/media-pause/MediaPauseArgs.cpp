/*
 * Reads option values out of the argument list and turns their text into pid sets, bundle
 * identifier lists and millisecond counts. Nothing here reports an error: bad list pieces are
 * dropped one by one, and a bad number becomes the caller's fallback. Both list parsers split at
 * commas first and trim each piece before testing it.
 */
#include "tools/media-pause/MediaPauseArgs.h"

#include "platform/core/Decimal.h"

#include <algorithm>
#include <limits>

namespace tools {

namespace {

std::vector<std::string> commaPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    // Stepping past the last comma moves begin beyond the size and ends the loop. "5,,7" gives "5"
    // and "7": the second comma sits at begin itself, so the empty piece is skipped.
    while (begin <= text.size()) {
        std::size_t comma = text.find(',', begin);
        if (comma == std::string::npos) comma = text.size();
        if (comma > begin) pieces.push_back(text.substr(begin, comma - begin));
        begin = comma + 1;
    }
    return pieces;
}

std::string trimmedSpacesAndTabs(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

std::optional<std::string> argValue(const std::vector<std::string>& args, const std::string& flag) {
    auto found = std::find(args.begin(), args.end(), flag);
    // The end test comes first because found + 1 is only valid for a real element. The value is
    // not inspected, so another flag standing there is returned as the value.
    if (found == args.end() || found + 1 == args.end()) return std::nullopt;
    return *(found + 1);
}

bool hasFlag(const std::vector<std::string>& args, const std::string& flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

PidSet parsePids(const std::optional<std::string>& text) {
    PidSet pids;
    if (!text) return pids;
    // As an example, "42, 1,42" gives only 42: the 1 is too low and the set absorbs the repeat.
    for (const auto& piece : commaPieces(*text))
        if (auto pid = platform::parseDecimal<ProcessId>(trimmedSpacesAndTabs(piece)); pid && *pid > 1) pids.insert(*pid);
    return pids;
}

std::vector<std::string> parseApps(const std::optional<std::string>& text) {
    std::vector<std::string> apps;
    if (!text) return apps;
    for (const auto& piece : commaPieces(*text)) {
        std::string app = trimmedSpacesAndTabs(piece);
        // The linear search drops repeats while keeping the order given, which a set would lose.
        if (isBundleID(app) && std::find(apps.begin(), apps.end(), app) == apps.end()) apps.push_back(app);
    }
    return apps;
}

bool isBundleID(const std::string& text) {
    // The empty test must precede front(), which is undefined on an empty string.
    if (text.empty() || text.size() > 255 || !isAsciiAlnum(text.front())) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return isAsciiAlnum(c) || c == '.' || c == '-' || c == '_'; });
}

std::int64_t parseMs(const std::optional<std::string>& text, std::int64_t fallback, std::int64_t max) {
    if (!text || text->empty()) return fallback;
    auto value = platform::parseDecimal<std::int64_t>(*text);
    if (!value || *value < 0) return fallback;
    // With a max of 500, "900" gives 500, while "-5" gives the fallback, which is itself not
    // capped.
    return std::min(*value, max);
}

} // namespace tools

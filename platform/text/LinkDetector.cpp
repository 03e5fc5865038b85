#include "platform/text/LinkDetector.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {
namespace {

bool isAsciiAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Characters that end a candidate: white space, angle brackets and quotes.
constexpr bool isBreak(unsigned char c) { return c <= 0x20 || c == '<' || c == '>' || c == '"' || c == '`' || c == 0x7f; }

// What each byte is to the scan for candidates, looked up in one step:
// a break, a dot or colon (which every address has), or neither.
constexpr unsigned char breakByte = 1, dotOrColonByte = 2;
constexpr std::array<unsigned char, 256> byteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        kinds[b] = isBreak(b) ? breakByte : (b == '.' || b == ':') ? dotOrColonByte : 0;
    }
    return kinds;
}();
unsigned char kindOf(char c) { return byteKinds[static_cast<unsigned char>(c)]; }

bool isTrailingPunctuation(char c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' || c == '*' || c == '_';
}

// A host name: labels of letters, digits and hyphens joined by dots, at least
// two labels, the last one alphabetic and two or more letters long.
bool isHostName(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    std::size_t dot = host.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view tld = host.substr(dot + 1);
    if (tld.size() < 2 || !std::all_of(tld.begin(), tld.end(), isAsciiAlpha)) return false;
    std::size_t labelLength = 0;
    for (char c : host) {
        if (c == '.') {
            if (labelLength == 0) return false;
            labelLength = 0;
        } else if (isAsciiAlnum(c) || c == '-' || static_cast<unsigned char>(c) >= 0x80) {
            ++labelLength;
        } else {
            return false;
        }
    }
    return labelLength > 0;
}

} // namespace

std::string_view trimLinkCandidate(std::string_view token) {
    // The brackets are counted once and the counts follow the cuts, so a long
    // run of closers costs one pass, not one pass a closer.
    std::size_t parenOpens = 0, parenCloses = 0, squareOpens = 0, squareCloses = 0;
    for (char c : token) {
        parenOpens += c == '(';
        parenCloses += c == ')';
        squareOpens += c == '[';
        squareCloses += c == ']';
    }
    while (!token.empty()) {
        char last = token.back();
        if (isTrailingPunctuation(last)) {
            token.remove_suffix(1);
        } else if (last == ')' && parenCloses > parenOpens) {
            token.remove_suffix(1);
            --parenCloses;
        } else if (last == ']' && squareCloses > squareOpens) {
            token.remove_suffix(1);
            --squareCloses;
        } else {
            break;
        }
    }
    return token;
}

namespace {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The URL a token stands for, or an empty text.
std::pair<std::string, std::string> urlOf(std::string_view token) {
    std::size_t sep = token.find("://");
    if (sep != std::string_view::npos && sep > 0) {
        std::string_view scheme = token.substr(0, sep);
        bool valid = isAsciiAlpha(scheme.front()) && std::all_of(scheme.begin(), scheme.end(), [](char c) {
                         return isAsciiAlnum(c) || c == '+' || c == '-' || c == '.';
                     });
        if (!valid || token.size() == sep + 3) return {};
        return {std::string(token), lowerAscii(scheme)};
    }
    if (std::size_t at = token.find('@'); at != std::string_view::npos && at > 0) {
        std::string_view local = token.substr(0, at);
        std::string_view domain = token.substr(at + 1);
        bool localOk = std::all_of(local.begin(), local.end(), [](char c) {
            return isAsciiAlnum(c) || c == '.' || c == '_' || c == '-' || c == '+' || c == '%';
        });
        if (localOk && isHostName(domain)) return {"mailto:" + std::string(token), "mailto"};
        return {};
    }
    std::size_t hostEnd = token.find_first_of("/?#");
    std::string_view host = token.substr(0, hostEnd);
    if (std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() ||
            !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return {};
        host = host.substr(0, colon);
    }
    if (!isHostName(host)) return {};
    return {"http://" + std::string(token), "http"};
}

} // namespace

std::vector<LinkMatch> detectLinks(std::string_view text) {
    std::vector<LinkMatch> matches;
    std::size_t utf16 = 0;
    std::size_t counted = 0; // bytes already counted into utf16
    std::size_t i = 0;
    while (i < text.size()) {
        if (kindOf(text[i]) == breakByte) {
            ++i;
            continue;
        }
        std::size_t start = i;
        unsigned char seen = 0;
        for (unsigned char kind; i < text.size() && (kind = kindOf(text[i])) != breakByte; ++i) seen |= kind;
        // Every address has a "://" or a host name with a dot: most words
        // have neither and are passed over at once.
        if (seen == 0) continue;
        std::string_view token = text.substr(start, i - start);
        // Opening brackets and quotes before an address are not part of it.
        std::size_t lead = 0;
        while (lead < token.size() &&
               (token[lead] == '(' || token[lead] == '[' || token[lead] == '\'' || token[lead] == '*' || token[lead] == '_'))
            ++lead;
        token = trimLinkCandidate(token.substr(lead));
        if (token.empty()) continue;
        auto [url, scheme] = urlOf(token);
        if (url.empty()) continue;
        std::size_t byteStart = start + lead;
        std::size_t byteEnd = byteStart + token.size();
        utf16 += utf16Length(text.substr(counted, byteStart - counted));
        std::size_t length = utf16Length(token);
        matches.push_back({{utf16, length}, byteStart, byteEnd, std::move(url), std::move(scheme)});
        utf16 += length;
        counted = byteEnd;
    }
    return matches;
}

} // namespace platform

#include "platform/gfx/DataAddress.h"

#include "platform/core/Base64.h"

#include <algorithm>

namespace platform {
namespace {

bool isAsciiWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view lowered) {
    if (text.size() != lowered.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowered[i]) return false;
    return true;
}

std::string_view trimmed(std::string_view text, bool (*drop)(char)) {
    while (!text.empty() && drop(text.front())) text.remove_prefix(1);
    while (!text.empty() && drop(text.back())) text.remove_suffix(1);
    return text;
}

// An address is taken as a whole URL is: controls and spaces around it go, and
// tabs and line ends anywhere in it.
std::string normalized(std::string_view address) {
    std::string out(trimmed(address, [](char c) { return static_cast<unsigned char>(c) <= 0x20; }));
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }), out.end());
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t sign = std::min(text.find('%', at), text.size());
        out.append(text.substr(at, sign - at));
        if (sign + 2 < text.size() && hexValue(text[sign + 1]) >= 0 && hexValue(text[sign + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[sign + 1]) * 16 + hexValue(text[sign + 2]));
            at = sign + 3;
        } else {
            if (sign < text.size()) out += '%';
            at = sign + 1;
        }
    }
    return out;
}

// Base64 with its whitespace dropped and its padding optional.
std::optional<std::string> forgivingBase64(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!isAsciiWhitespace(c)) compact += c;
    if (compact.size() % 4 == 0)
        for (int i = 0; i < 2 && !compact.empty() && compact.back() == '='; ++i) compact.pop_back();
    if (compact.size() % 4 == 1) return std::nullopt;
    while (compact.size() % 4 != 0) compact += '=';
    return base64Decode(compact);
}

// Whether a media type ends in ";base64" (spaces may come before "base64"), which
// is then cut off it.
bool cutBase64(std::string_view& type) {
    if (type.size() < 6 || !equalsIgnoringCase(type.substr(type.size() - 6), "base64")) return false;
    std::string_view rest = type.substr(0, type.size() - 6);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (rest.empty() || rest.back() != ';') return false;
    rest.remove_suffix(1);
    type = rest;
    return true;
}

bool isTokenCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    return std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool isToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isTokenCharacter(c)) return false;
    return true;
}

// The essence of a media type; none for one that does not parse or that names no
// kind of picture (plain text, the type an address without one is given).
std::optional<std::string> essenceOf(std::string_view type) {
    const auto slash = type.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view main = trimmed(type.substr(0, slash), isAsciiWhitespace);
    std::string_view sub = type.substr(slash + 1);
    sub = trimmed(sub.substr(0, sub.find(';')), isAsciiWhitespace);
    if (!isToken(main) || !isToken(sub)) return std::nullopt;
    std::string essence;
    for (char c : main) essence += lower(c);
    essence += '/';
    for (char c : sub) essence += lower(c);
    if (essence == "text/plain") return std::nullopt;
    return essence;
}

} // namespace

std::optional<DataAddress> dataAddress(std::string_view given) {
    const std::string address = normalized(given);
    std::string_view rest = address;
    if (rest.size() < 5 || !equalsIgnoringCase(rest.substr(0, 5), "data:")) return std::nullopt;
    rest.remove_prefix(5);
    // A fragment is no part of the data.
    rest = rest.substr(0, rest.find('#'));
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view type = trimmed(rest.substr(0, comma), isAsciiWhitespace);
    std::string body = percentDecoded(rest.substr(comma + 1));
    DataAddress data;
    if (cutBase64(type)) {
        auto decoded = forgivingBase64(body);
        if (!decoded) return std::nullopt;
        body = std::move(*decoded);
    }
    data.mediaType = essenceOf(type);
    data.bytes = std::move(body);
    return data;
}

} // namespace platform

#include "hands-executor/protocol/PathText.h"

#include <cstdint>

namespace hands {

namespace {

constexpr std::uint32_t escapeBase = 0xF700;
constexpr std::uint32_t firstEscape = 0xF780;
constexpr std::uint32_t lastEscape = 0xF7FF;

// The length of the well-formed UTF-8 character at the start, and its code point;
// 0 when the bytes there are not one.
std::size_t character(std::string_view bytes, std::uint32_t& point) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = at(0);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || bytes.size() < length) return 0;
    point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (at(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past the last are not characters.
    bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    return length;
}

void appendCharacter(std::string& out, std::uint32_t point) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
}

void appendEscaped(std::string& out, unsigned char byte) { appendCharacter(out, escapeBase + byte); }

std::string escaped(std::string_view bytes, bool escapeTheEscapes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::uint32_t point = 0;
        std::size_t length = character(bytes, point);
        bool plain = length > 0 && !(escapeTheEscapes && point >= firstEscape && point <= lastEscape);
        if (plain) {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        std::size_t count = length > 0 ? length : 1;
        for (std::size_t i = 0; i < count; ++i) appendEscaped(out, static_cast<unsigned char>(bytes[i]));
        bytes.remove_prefix(count);
    }
    return out;
}

} // namespace

std::string pathText(std::string_view bytes) { return escaped(bytes, true); }

std::string textWithPathBytes(std::string_view bytes) { return escaped(bytes, false); }

std::string pathBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t point = 0;
        std::size_t length = character(text, point);
        if (length == 3 && point >= firstEscape && point <= lastEscape) {
            out.push_back(static_cast<char>(point - escapeBase));
        } else {
            std::size_t count = length > 0 ? length : 1;
            out.append(text.substr(0, count));
        }
        text.remove_prefix(length > 0 ? length : 1);
    }
    return out;
}

} // namespace hands

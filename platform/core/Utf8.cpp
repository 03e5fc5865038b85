/*
 * Walks UTF-8 one code point at a time, with nextCodePoint as the decoder under the other
 * functions. It moves the index forward even over an invalid sequence, so their loops end. UTF-16
 * offsets are counted afresh from the start of the text at each call.
 */
#include "platform/core/Utf8.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace platform {

// `i` must be below the text's size: the first byte is read without a check.
std::int32_t nextCodePoint(std::string_view text, std::size_t& i) {
    UChar32 c;
    int32_t index = static_cast<int32_t>(i);
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()), c);
    i = static_cast<std::size_t>(index);
    return c;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // ASCII, most of any text, needs no decoding.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (nextCodePoint(text, i) < 0) {
            return false;
        }
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        if (nextCodePoint(text, i) < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view text) {
    // ASCII text is one unit a byte, and most text is ASCII.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return text.size();
    return utf16OffsetFromUtf8(text, text.size());
}

std::u32string utf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c = nextCodePoint(text, i);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::size_t utf16OffsetFromUtf8(std::string_view text, std::size_t byteOffset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c = nextCodePoint(text, i);
        // For U+00E9, two bytes long, and byte offset 1, `i` is already 2, so the character is not
        // counted.
        if (i > byteOffset) break;
        // Above U+FFFF a character takes two units; an invalid sequence counts as one, like the
        // U+FFFD that would replace it.
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

std::size_t utf8OffsetFromUtf16(std::string_view text, std::size_t utf16Offset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (units >= utf16Offset) return i;
        std::size_t start = i;
        UChar32 c = nextCodePoint(text, i);
        units += (c > 0xFFFF) ? 2 : 1;
        // Offset 2 in "a" followed by U+1F600: the units go from 1 to 3, so the result is byte 1.
        if (units > utf16Offset) return start;
    }
    return text.size();
}

} // namespace platform

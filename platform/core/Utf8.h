#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 checks and offsets. They need no Unicode tables, so a program that uses
// only these does not load the Unicode library.
namespace platform {

bool isValidUtf8(std::string_view text);
// Invalid sequences become U+FFFD.
std::string repairUtf8(std::string_view text);

// Decodes the code point at `i`, moving `i` past it; -1 for an invalid sequence.
std::int32_t nextCodePoint(std::string_view text, std::size_t& i);

std::size_t utf16Length(std::string_view text);
// The text's code points; invalid sequences become U+FFFD.
std::u32string utf32(std::string_view text);
// Offsets between UTF-8 bytes and UTF-16 units. An offset inside a character
// rounds down to the character's start; one past the end clamps to the end.
std::size_t utf16OffsetFromUtf8(std::string_view text, std::size_t byteOffset);
std::size_t utf8OffsetFromUtf16(std::string_view text, std::size_t utf16Offset);

} // namespace platform

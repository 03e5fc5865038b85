#pragma once

#include <string>
#include <string_view>

// The renderer reads text as a list of characters (Unicode scalar values), so
// its markers compare one character at a time.
namespace notch {

using MDChars = std::u32string;

MDChars mdChars(std::string_view utf8);
std::string mdUtf8(const MDChars& chars, long from, long to);
void appendUtf8(std::string& out, char32_t c);

// The space, the tab and the other Unicode space separators (not line breaks).
bool mdIsBlank(char32_t c);
// Characters that count as numbers in the Unicode sense (Nd, Nl, No).
bool mdIsNumber(char32_t c);
bool mdIsLetter(char32_t c);
bool mdIsLetterOrNumber(char32_t c);
// `chars` with blanks removed from both ends.
MDChars mdTrimmed(const MDChars& chars);

} // namespace notch

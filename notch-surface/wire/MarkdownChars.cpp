#include "notch-surface/wire/MarkdownChars.h"

#include "platform/core/Text.h"

#include <unicode/uchar.h>

namespace notch {

MDChars mdChars(std::string_view s) { return platform::utf32(s); }

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

std::string mdUtf8(const MDChars& chars, long from, long to)
{
    std::string out;
    if (from < 0) from = 0;
    if (to > static_cast<long>(chars.size())) to = static_cast<long>(chars.size());
    for (long i = from; i < to; ++i) appendUtf8(out, chars[static_cast<std::size_t>(i)]);
    return out;
}

bool mdIsBlank(char32_t c)
{
    if (c == ' ' || c == '\t') return true;
    if (c < 0x80) return false;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool mdIsNumber(char32_t c)
{
    if (c < 0x80) return c >= '0' && c <= '9';
    auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool mdIsLetter(char32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_isalpha(static_cast<UChar32>(c));
}

bool mdIsLetterOrNumber(char32_t c) { return mdIsLetter(c) || mdIsNumber(c); }

MDChars mdTrimmed(const MDChars& chars)
{
    std::size_t a = 0, b = chars.size();
    while (a < b && mdIsBlank(chars[a])) ++a;
    while (b > a && mdIsBlank(chars[b - 1])) --b;
    return chars.substr(a, b - a);
}

} // namespace notch

/*
 * Cuts text into user-visible characters that can be indexed, and tells blanks, letters and
 * numbers apart. `assign` fills three parallel stores: the bytes, one code for each character, and
 * the byte offsets where characters start. ASCII text leaves the offsets empty, because there a
 * character's index is its byte offset. `sub` and `keep` must cut all three alike, or the later
 * look-ups would return the wrong bytes.
 */
#include "notch-surface/wire/MarkdownChars.h"

#include "platform/core/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <utility>

namespace notch {

namespace {

// The scalar a character's kind is read from.
char32_t firstScalar(char32_t c) { return c & ~MDChars::clusterBit; }

// Decodes the scalar at byte `i` and moves `i` past it; a broken sequence
// reads as U+FFFD, as the text's decoding into scalars gives it.
char32_t firstScalarAt(std::string_view s, std::size_t& i) {
    UChar32 c;
    int32_t index = static_cast<int32_t>(i);
    // The macro moves the index on even over a broken sequence, for which it sets a negative
    // scalar. It needs at least one byte left to read.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(s.data()), index, static_cast<int32_t>(s.size()), c);
    i = static_cast<std::size_t>(index);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

} // namespace

void MDChars::assign(std::string_view s) {
    text_.assign(s);
    codes_.clear();
    starts_.clear();
    bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Only "\r\n" joins ASCII characters into one, and lines never hold it.
    ascii_ = ascii && s.find("\r\n") == std::string_view::npos;
    if (ascii_) {
        codes_.assign(s.begin(), s.end());
        return;
    }
    std::size_t start = 0;
    for (std::size_t end : platform::graphemeEnds(s)) {
        std::size_t next = start;
        // The view stops at the character's end, so decoding cannot run into the next one.
        char32_t first = firstScalarAt(s.substr(0, end), next);
        // The bit marks a character of more than one scalar, so "e" with a combining accent does
        // not compare equal to a plain "e". A single two-byte scalar ends exactly at `end` and
        // stays unmarked.
        codes_.push_back(next >= end ? first : first | clusterBit);
        starts_.push_back(static_cast<std::uint32_t>(start));
        start = end;
    }
    // One closing offset beyond the last character, so that character i spans entries i to i + 1.
    starts_.push_back(static_cast<std::uint32_t>(s.size()));
}

MDChars mdChars(std::string_view s) {
    MDChars chars;
    chars.assign(s);
    return chars;
}

MDChars MDChars::sub(std::size_t from, std::size_t to) const {
    MDChars part;
    to = std::min(to, size());
    if (from >= to) return part;
    part.text_ = text_.substr(start(from), start(to) - start(from));
    part.codes_ = codes_.substr(from, to - from);
    // The flag is inherited, not worked out again: an all-ASCII piece of other text goes on using
    // offsets.
    part.ascii_ = ascii_;
    if (ascii_) return part;
    part.starts_.reserve(to - from + 1);
    // Includes the closing offset and counts from the piece's own start: of 0, 1, 3, 4 the piece
    // from 1 to 3 gets 0, 2, 3.
    for (std::size_t i = from; i <= to; ++i) part.starts_.push_back(starts_[i] - starts_[from]);
    return part;
}

// Cuts in place and does not clamp, so it needs from ≤ to ≤ size.
void MDChars::keep(std::size_t from, std::size_t to) {
    // Both offsets are read before anything is erased. The tail then goes first, as cutting the
    // front would shift the place where the tail begins.
    std::size_t a = start(from), b = start(to);
    text_.erase(b);
    text_.erase(0, a);
    codes_.erase(to);
    codes_.erase(0, from);
    if (ascii_) return;
    // The entry at `to` stays as the new closing offset.
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(to) + 1, starts_.end());
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(from));
    for (auto& offset : starts_) offset -= static_cast<std::uint32_t>(a);
}

// Signed positions let a caller step past either end; they are clamped here, unlike in `appendTo`.
std::string MDChars::utf8(long from, long to) const {
    if (from < 0) from = 0;
    if (to > static_cast<long>(size())) to = static_cast<long>(size());
    if (from >= to) return {};
    std::size_t a = start(static_cast<std::size_t>(from)), b = start(static_cast<std::size_t>(to));
    return text_.substr(a, b - a);
}

void MDChars::appendTo(std::string& out, std::size_t i) const { out.append(text_, start(i), start(i + 1) - start(i)); }

void MDChars::appendTo(std::string& out, std::size_t from, std::size_t to) const {
    out.append(text_, start(from), start(to) - start(from));
}

std::string mdUtf8(const MDChars& chars, long from, long to) { return chars.utf8(from, to); }

bool mdIsBlank(char32_t c) {
    c = firstScalar(c);
    if (c == ' ' || c == '\t') return true;
    // A line break is therefore no blank. Beyond ASCII, the no-break space is one.
    if (c < 0x80) return false;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool mdIsNumber(char32_t c) {
    c = firstScalar(c);
    if (c < 0x80) return c >= '0' && c <= '9';
    auto type = u_charType(static_cast<UChar32>(c));
    // Wider than the digits 0 to 9: "½" and the Roman numeral "Ⅷ" count too.
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool mdIsLetter(char32_t c) {
    c = firstScalar(c);
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_isalpha(static_cast<UChar32>(c));
}

bool mdIsLetterOrNumber(char32_t c) { return mdIsLetter(c) || mdIsNumber(c); }

void mdTrim(MDChars& chars) {
    // In a text of blanks alone, `a` runs to the end and the result is empty.
    std::size_t a = 0, b = chars.size();
    while (a < b && mdIsBlank(chars[a])) ++a;
    while (b > a && mdIsBlank(chars[b - 1])) --b;
    if (a > 0 || b < chars.size()) chars.keep(a, b);
}

MDChars mdTrimmed(MDChars chars) {
    mdTrim(chars);
    return chars;
}

} // namespace notch

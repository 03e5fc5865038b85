#include "platform/core/Text.h"

#include "platform/core/IcuText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace platform {

namespace {

// Creating a break iterator is costly; each thread keeps one.
icu::BreakIterator& characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    return *breaks;
}

// Walks the break iterator's grapheme boundaries of UTF-8 text; calls
// `visit(byteOffset)` for each boundary after the start until it returns
// false, and then returns false.
template <class Visit>
bool forEachIcuBoundary(std::string_view text, Visit visit) {
    if (text.empty()) return true;
    IcuText utf8(text);
    if (!utf8.get()) return false;
    bool whole = true;
    auto& breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    breaks.setText(utf8.get(), status);
    if (U_SUCCESS(status)) {
        for (int32_t b = breaks.next(); b != icu::BreakIterator::DONE; b = breaks.next()) {
            if (!visit(static_cast<std::size_t>(b))) {
                whole = false;
                break;
            }
        }
    } else {
        whole = false;
    }
    // The iterator lets go of the text before the text is closed.
    breaks.setText(icu::UnicodeString());
    return whole;
}

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Two ASCII characters always have a grapheme boundary between them, but for
// "\r\n", and no rule looks back across an ASCII character.
bool asciiBoundaryBefore(std::string_view text, std::size_t i) {
    return isAscii(text[i - 1]) && isAscii(text[i]) && !(text[i - 1] == '\r' && text[i] == '\n');
}

// The byte length of the character at `i` when it is one that no rule joins
// to a neighbour: ASCII, or a well-formed scalar of the break class Other
// (most letters, punctuation and symbols) or Control (the soft hyphen, the
// zero-width space and the other format controls, always a cluster alone); 0
// for any other.
std::size_t unjoinedScalarAt(std::string_view text, std::size_t i) {
    if (isAscii(text[i])) return 1;
    auto index = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()), c);
    if (c < 0) return 0;
    const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    if (kind != U_GCB_OTHER && kind != U_GCB_CONTROL) return 0;
    return static_cast<std::size_t>(index) - i;
}

// Walks grapheme boundaries of UTF-8 text; calls `visit(byteOffset)` for each
// boundary after the start until it returns false. Text of characters no rule
// joins is walked a character at a time; only the stretches around other
// characters (and "\r\n") go to the break iterator, cut at a boundary between
// two ASCII characters, which gives the boundaries the iterator gives over the
// whole text.
template <class Visit>
void forEachBoundary(std::string_view text, Visit visit) {
    // A stretch goes on over short ASCII gaps: one iterator pass is cheaper
    // than many small ones for text with an accent every few letters.
    constexpr std::size_t gapToCut = 32;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Between two such characters there is always a boundary (but for
        // "\r\n"), and no rule looks back across one.
        if (std::size_t a = unjoinedScalarAt(text, i)) {
            std::size_t j = i + a;
            if (j == n || (unjoinedScalarAt(text, j) && !(text[i] == '\r' && text[j] == '\n'))) {
                i = j;
                if (!visit(i)) return;
                continue;
            }
        }
        std::size_t end = n;
        std::size_t asciiRun = 0; // ASCII bytes just before j
        for (std::size_t j = i + 1; j < n; ++j) {
            asciiRun = isAscii(text[j]) ? asciiRun + 1 : 0;
            if (asciiRun == gapToCut) {
                // Cut at the first boundary between two ASCII characters in the gap.
                std::size_t cut = j - gapToCut + 2;
                while (cut <= j && !asciiBoundaryBefore(text, cut)) ++cut;
                if (cut <= j) {
                    end = cut;
                    break;
                }
                asciiRun = 0;
            }
        }
        if (!forEachIcuBoundary(text.substr(i, end - i), [&](std::size_t b) { return visit(i + b); })) return;
        i = end;
    }
}

// In ASCII the only space separator is the space itself: the character
// database is asked only about the others.
bool whiteOrNewline(UChar32 c) {
    if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || c == ' ';
    return c == 0x85 || u_charType(c) == U_SPACE_SEPARATOR || u_charType(c) == U_LINE_SEPARATOR ||
           u_charType(c) == U_PARAGRAPH_SEPARATOR;
}

bool isBlank(UChar32 c) {
    if (c < 0x80) return c == 0x09 || c == ' ';
    return u_charType(c) == U_SPACE_SEPARATOR;
}

template <class Pred>
std::string_view trim(std::string_view text, Pred pred) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t i = start;
        UChar32 c = nextCodePoint(text, i);
        if (c < 0 || !pred(c)) break;
        start = i;
    }
    std::size_t end = text.size();
    while (end > start) {
        int32_t index = static_cast<int32_t>(end);
        UChar32 c;
        U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(start), index, c);
        if (c < 0 || !pred(c)) break;
        end = static_cast<std::size_t>(index);
    }
    return text.substr(start, end - start);
}

} // namespace

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    forEachBoundary(text, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string_view graphemePrefix(std::string_view text, std::size_t count) {
    if (count == 0) return text.substr(0, 0);
    std::size_t end = text.size();
    std::size_t seen = 0;
    forEachBoundary(text, [&](std::size_t boundary) {
        if (++seen < count) return true;
        end = boundary;
        return false;
    });
    return text.substr(0, end);
}

std::vector<std::size_t> graphemeEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    forEachBoundary(text, [&](std::size_t boundary) {
        ends.push_back(boundary);
        return true;
    });
    return ends;
}

bool isWhitespaceOrNewline(char32_t c) { return whiteOrNewline(static_cast<UChar32>(c)); }

std::string_view trimWhitespaceAndNewlines(std::string_view text) { return trim(text, whiteOrNewline); }

std::string_view trimBlanks(std::string_view text) { return trim(text, isBlank); }

std::string lowercased(std::string_view text) {
    // ASCII lowers letter by letter, as the root locale's rules lower it.
    if (std::all_of(text.begin(), text.end(), isAscii)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string capitalized(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    icu::UnicodeString out;
    bool wordStart = true;
    for (int32_t i = 0; i < unicode.length();) {
        UChar32 c = unicode.char32At(i);
        int32_t next = unicode.moveIndex32(i, 1);
        if (u_isUWhiteSpace(c)) {
            wordStart = true;
            out.append(c);
        } else if (wordStart) {
            wordStart = false;
            icu::UnicodeString first(unicode, i, next - i);
            out.append(first.toUpper(icu::Locale::getRoot()));
        } else {
            out.append(c);
        }
        i = next;
    }
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::string normalized(std::string_view text, NormalForm form) {
    if (!isValidUtf8(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        form == NormalForm::composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString result = normalizer->normalize(unicode, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    result.toUTF8String(out);
    return out;
}

} // namespace platform

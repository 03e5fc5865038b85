/*
 * Checks the UTF-8 text functions of the core by comparing their results with hand-counted values,
 * with ICU's character data and with ICU's own break iterator. Offsets and sizes are byte counts
 * unless a name says UTF-16, while graphemeCount and graphemePrefix count clusters as a reader
 * sees them. The strings family, eAcute and flag are shared by several tests because their bytes,
 * code points, UTF-16 units and clusters all differ in number. The last test builds random texts
 * from a fixed seed and takes iteratorEnds as the reference answer.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {
// 18 bytes (three emoji of 4, two joiners of 3), 8 UTF-16 units, 5 code points, 1 cluster. The
// sums in the tests below rest on these numbers.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // man ZWJ woman ZWJ girl
const std::string eAcute = "e\xCC\x81";                                                                // e + combining acute
const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";                                           // regional indicators F R
} // namespace

TEST(Text, CountsGraphemeClusters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    // Regional indicators pair off from the left, so the four in flag + flag make two clusters
    // rather than one or four.
    const Case cases[] = {{"", 0}, {"abc", 3}, {family, 1}, {eAcute + "x", 2}, {flag + flag, 2}, {"\r\n", 1}};
    for (const auto& c : cases) EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
}

TEST(Text, CutsLogTextToExactlyTwoHundredCharacters) {
    std::string text;
    // No piece starts with a character that joins the one before it, so 250 pieces stay 250
    // clusters. The mix makes a cut by bytes or by code points land in the wrong place.
    for (int i = 0; i < 250; ++i) text += (i % 3 == 0) ? family : (i % 3 == 1 ? eAcute : std::string("a"));
    ASSERT_EQ(graphemeCount(text), 250u);
    auto cut = graphemePrefix(text, 200);
    EXPECT_EQ(graphemeCount(cut), 200u);
    EXPECT_TRUE(isValidUtf8(cut));
    // The cut must be an untouched prefix. The first 200 pieces are 67 families, 67 accented
    // letters and 66 plain ones: 67 * 18 + 67 * 3 + 66 = 1473 bytes.
    EXPECT_EQ(text.substr(0, cut.size()), cut);
    EXPECT_EQ(graphemePrefix("short", 200), "short");
    EXPECT_EQ(graphemePrefix("abc", 0), "");
}

TEST(Text, GraphemeEndsKeepClustersWhole) {
    const std::string text = "a" + family + eAcute;
    // Ends are byte offsets just past each cluster: 1, 19 and 22 here. The starting 0 is left out,
    // and the last end equals the size of the text.
    const std::vector<std::size_t> expected{1, 1 + family.size(), text.size()};
    EXPECT_EQ(graphemeEnds(text), expected);
    EXPECT_TRUE(graphemeEnds("").empty());
}

TEST(Text, Utf16OffsetsRoundTripOverEmojiAndCombiningMarks) {
    const std::string text = "a" + family + eAcute + flag + "z";
    EXPECT_EQ(utf16Length(text), 1u + 8u + 2u + 4u + 1u);
    std::size_t units = 0;
    // Runs up to and including text.size(), since the end of the text is a valid offset too and
    // has to survive the round trip.
    for (std::size_t byte = 0; byte <= text.size(); ++byte) {
        // Bytes of the form 10xxxxxx continue a character. They are skipped because offsets inside
        // a character round down and so could not come back as the same byte.
        bool boundary = byte == text.size() || (static_cast<unsigned char>(text[byte]) & 0xC0) != 0x80;
        if (!boundary) continue;
        units = utf16OffsetFromUtf8(text, byte);
        EXPECT_EQ(utf8OffsetFromUtf16(text, units), byte) << "byte " << byte;
    }
    // The last pass of the loop was for byte == text.size(), so units now holds the offset of the
    // end, 16.
    EXPECT_EQ(units, utf16Length(text));
    // Inside a surrogate pair or a multi-byte character, offsets round down.
    EXPECT_EQ(utf8OffsetFromUtf16(text, 2), 1u);
    // Byte 2 lies inside the first emoji, which occupies bytes 1 to 4, so the answer is the unit
    // where that emoji starts.
    EXPECT_EQ(utf16OffsetFromUtf8(text, 2), 1u);
    EXPECT_EQ(utf8OffsetFromUtf16(text, 999), text.size());
}

TEST(Text, TrimsTheTwoKindsOfSpace) {
    const std::string nbsp = "\xC2\xA0";
    EXPECT_EQ(trimWhitespaceAndNewlines(" \t\n" + nbsp + "hi there\r\n "), "hi there");
    EXPECT_EQ(trimBlanks(" \t" + nbsp + "hi\n"), "hi\n");
    // The newlines on the outside stop trimBlanks at once, so the blanks behind them stay.
    EXPECT_EQ(trimBlanks("\n hi \n"), "\n hi \n");
    EXPECT_EQ(trimWhitespaceAndNewlines(" \n "), "");
}

TEST(Text, AsciiSpacesAndCasesAsTheCharacterDatabaseHasThem) {
    for (UChar32 c = 0; c < 0x80; ++c) {
        auto type = u_charType(c);
        // The range covers tab, line feed, vertical tab, form feed and carriage return, which ICU
        // classes as control characters and not as separators. Below 0x80 the space is the one
        // character with a separator type.
        bool white =
            (c >= 0x09 && c <= 0x0D) || type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
        bool blank = c == 0x09 || type == U_SPACE_SEPARATOR;
        std::string one(1, static_cast<char>(c));
        EXPECT_EQ(isWhitespaceOrNewline(static_cast<char32_t>(c)), white) << c;
        // The x stops the trimming on its side, so the size tells whether the character went: 1 if
        // it was trimmed, 2 if it stayed. This also works for c == 0, as the string is built with
        // a length.
        EXPECT_EQ(trimWhitespaceAndNewlines("x" + one).size(), white ? 1u : 2u) << c;
        EXPECT_EQ(trimBlanks(one + "x").size(), blank ? 1u : 2u) << c;
        icu::UnicodeString lower(c);
        // The root locale keeps language rules, such as the Turkish dotless i, out of the expected
        // value.
        lower.toLower(icu::Locale::getRoot());
        std::string expected;
        lower.toUTF8String(expected);
        EXPECT_EQ(lowercased("A" + one + "z"), "a" + expected + "z") << c;
    }
}

TEST(Text, LowercasesAndRepairsUtf8) {
    EXPECT_EQ(lowercased("ÉCOLE Straße"), "école straße");
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one: "\xffb" would be a single escape.
    EXPECT_EQ(repairUtf8("a\xff"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_TRUE(isValidUtf8("é" + family));
    // The first two bytes of a three-byte character: a sequence cut short at the end of the text
    // is invalid.
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));
}

TEST(Text, CapitalizesEachWordBetweenWhiteSpace) {
    // The expected values also show that letters after the first are lowered (VITAL becomes Vital)
    // and that a no-break space separates words as a plain one does.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"microsoft teams", "Microsoft Teams"},
        {"\xC3\xA9lan VITAL", "\xC3\x89lan Vital"}, // "élan VITAL": accented first letters too
        {"foo-bar o'neil", "Foo-bar O'neil"},       // only white space starts a word
        {"two\xC2\xA0words\tand\nlines", "Two\xC2\xA0Words\tAnd\nLines"},
        {"  lead", "  Lead"},
    };
    for (const auto& c : cases) EXPECT_EQ(capitalized(c.text), c.expected) << c.text;
}

TEST(Text, ComposesCanonicallyAndLeavesInvalidBytes) {
    EXPECT_EQ(precomposed("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(precomposed("Caf\xC3\xA9"), "Caf\xC3\xA9");
    // Input that is not valid UTF-8 comes back byte for byte, without the replacement character
    // that repairUtf8 would put in.
    EXPECT_EQ(precomposed(std::string_view("a\xFF", 2)), std::string("a\xFF"));
}

TEST(Text, DecodesCodePointsAndReplacesInvalidSequences) {
    // Decoding does not compose: the e and its accent stay two code points, and the flag gives its
    // two indicators.
    EXPECT_EQ(utf32("a" + eAcute + flag), (std::u32string{U'a', U'e', U'\u0301', U'\U0001F1EB', U'\U0001F1F7'}));
    EXPECT_EQ(utf32("x\xC3"), (std::u32string{U'x', U'\uFFFD'}));
    EXPECT_EQ(utf32("\xFFy"), (std::u32string{U'\uFFFD', U'y'}));
    EXPECT_EQ(utf32(""), std::u32string());
}

namespace {

// The break iterator's boundaries over the whole text, in one pass.
std::vector<std::size_t> iteratorEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    if (text.empty()) return ends;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // The UText reads the bytes of text in place, and its native indexes are byte offsets, so the
    // boundaries can be compared with graphemeEnds without conversion.
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    breaks->setText(ut, status);
    // The iterator starts at 0 and next() moves before it answers, so 0 is not collected and the
    // last value is the size of the text.
    for (int32_t b = breaks->next(); b != icu::BreakIterator::DONE; b = breaks->next())
        ends.push_back(static_cast<std::size_t>(b));
    breaks->setText(icu::UnicodeString());
    // Passing nullptr above made ICU allocate the UText, and no owner frees it on return.
    utext_close(ut);
    return ends;
}

} // namespace

TEST(Text, GraphemeBoundariesAgreeWithOnePassOfTheIteratorOnGeneratedText) {
    // Pieces that join their neighbours (marks, joiners, modifiers, prepended
    // signs, spacing marks, "\r\n", flags) beside ASCII, characters that join
    // nothing (dashes, ideographs, emoji), controls, broken bytes, and ASCII
    // runs longer than the stretches the walk cuts the text into.
    const std::string pieces[] = {"a",
                                  " ",
                                  "\r",
                                  "\n",
                                  "\xC3\xA9",
                                  "\xCC\x81",
                                  "\xE2\x80\x8D",
                                  "\xF0\x9F\x91\x8D",
                                  "\xF0\x9F\x8F\xBD",
                                  "\xF0\x9F\x87\xAB",
                                  "\xF0\x9F\x87\xB7",
                                  "\xD8\x80",
                                  "\xE0\xA4\x83",
                                  "\xE1\x84\x80",
                                  "\xE1\x85\xA1",
                                  "\xE2",
                                  "\xFF",
                                  "\xE2\x80\x94",
                                  "\xE4\xB8\xAD",
                                  "\xC2\xAD",
                                  "\xE2\x80\x8B",
                                  "\xE2\x81\xA0",
                                  "\xEF\xBB\xBF",
                                  "\xE0\xB8\xB3",
                                  "\xEF\xBF\xBD",
                                  std::string(31, 'x'),
                                  std::string(33, 'y'),
                                  std::string(40, 'z') + "\r\n"};
    const std::size_t count = sizeof(pieces) / sizeof(pieces[0]);
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    std::uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, and the modulo below would use
        // just those. The shift drops the lowest eight.
        return seed >> 8;
    };
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        // The length is drawn once, from 0 to 15 pieces, so empty texts occur as well.
        for (std::size_t n = next() % 16; n > 0; --n) text += pieces[next() % count];
        auto expected = iteratorEnds(text);
        // ASSERT ends the test at the first text that differs instead of reporting thousands of
        // rounds.
        ASSERT_EQ(graphemeEnds(text), expected) << text;
        EXPECT_EQ(graphemeCount(text), expected.size());
        // An empty text has no ends, and the modulo below would divide by zero.
        if (!expected.empty()) {
            std::size_t k = next() % expected.size();
            // expected[k] is the end of cluster number k + 1. With ends 1, 19 and 22 and k = 1,
            // the prefix of two clusters has 19 bytes.
            EXPECT_EQ(graphemePrefix(text, k + 1).size(), expected[k]);
        }
    }
}

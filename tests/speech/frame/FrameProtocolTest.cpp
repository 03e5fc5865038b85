/*
 * Pins the helpers that pick a kind or an integer out of a frame line, even one that is not valid
 * JSON, and those that build reply lines with escaped, valid UTF-8 text. The integer tests pass -7
 * as the fallback, a number no test line contains, so an expected -7 can only mean that the value
 * was missing or refused.
 */
#include "speech/frame/FrameProtocol.h"

#include <gtest/gtest.h>

namespace speech {
namespace {

TEST(FrameIs, MatchesTheKindOnlyWithNothingBetweenKeyAndValue) {
    EXPECT_TRUE(frameIs(R"({"t":"ping"})", "ping"));
    EXPECT_TRUE(frameIs(R"({"id":1,"t":"segment","samples":3})", "segment"));
    // The match may start anywhere in the line, so garbage around it does not matter, while the
    // closing quote belongs to it and keeps "pingx" from passing as "ping".
    EXPECT_TRUE(frameIs(R"(garbage "t":"shutdown" more)", "shutdown"));
    EXPECT_FALSE(frameIs(R"({"t": "ping"})", "ping"));
    EXPECT_FALSE(frameIs(R"({"t":"pingx"})", "ping"));
    EXPECT_FALSE(frameIs(R"({"type":"ping"})", "ping"));
}

struct IntCase {
    const char* line;
    std::int64_t expected;
};

class JsonIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(JsonIntTest, ReadsTheFirstValueOfTheKey) {
    EXPECT_EQ(jsonInt(GetParam().line, "samples", -7), GetParam().expected) << GetParam().line;
}

// Reading stops at the first character that is no digit, so 12abc gives 12. The upper limit is
// 2^40: 1099511627776 is taken and one more gives the fallback.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonIntTest,
    testing::Values(IntCase{R"({"samples":16000})", 16000}, IntCase{R"({"samples":   42,})", 42},
                    IntCase{R"({"samples":-5})", -5}, IntCase{R"({"samples":12abc})", 12},
                    IntCase{R"({"samples":1,"samples":2})", 1}, IntCase{R"({"samples":1099511627776})", 1099511627776},
                    IntCase{R"({"samples":1099511627777})", -7}, IntCase{R"({"samples":99999999999999999999999})", -7},
                    IntCase{R"({"samples":"12"})", -7}, IntCase{R"({"samples":- 3})", -7}, IntCase{R"({"samples":   )", -7},
                    IntCase{R"({"samples" :3})", -7}, IntCase{R"({"id":3})", -7}, IntCase{R"({"xsamples":3})", -7}));

// Stricter than jsonInt: 12abc and 1.5e3 give the fallback here, not 12 and 1. A line that ends
// right after the digits still counts.
TEST(JsonWholeInt, TakesOnlyValuesWrittenAsIntegers) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {R"({"samples":16000})", 16000},
        {R"({"samples":16000,"rate":16000})", 16000},
        {R"({"samples": 42 ,"id":1})", 42},
        {R"({"samples":-5})", -5},
        {R"({"samples":7)", 7},
        {R"({"samples":1.5e3})", -7},
        {R"({"samples":16000.0})", -7},
        {R"({"samples":2e3})", -7},
        {R"({"samples":2E3})", -7},
        {R"({"samples":12abc})", -7},
        {R"({"samples":"12"})", -7},
        {R"({"id":3})", -7},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(jsonWholeInt(line, "samples", -7), expected) << line;
}

TEST(JsonEscape, EscapesControlBytesQuotesAndBackslashesOnly) {
    // The literal is split after \x01 because the following "e" would otherwise be read as another
    // hex digit.
    EXPECT_EQ(jsonEscape("a\"b\\c\td\x01"
                         "e\b\f\n\r\x1f"),
              "a\\\"b\\\\c\\td\\u0001e\\b\\f\\n\\r\\u001f");
    EXPECT_EQ(jsonEscape("caf\xc3\xa9 \xe2\x9c\x93 /"), "caf\xc3\xa9 \xe2\x9c\x93 /");
    // The explicit length keeps the zero byte, at which a plain C string would end.
    EXPECT_EQ(jsonEscape(std::string("a\0b", 3)), "a\\u0000b");
    // The two bytes left of a three-byte character become one U+FFFD, not one for each byte.
    EXPECT_EQ(jsonEscape("cut \xe2\x9c"), "cut \xef\xbf\xbd");
}

TEST(JsonString, ReplacesInvalidUtf8SoEveryLineIsValid) {
    EXPECT_EQ(jsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    EXPECT_EQ(jsonString("cut \xe2\x9c"), "\"cut \xef\xbf\xbd\"");
    EXPECT_EQ(jsonString("\xff\"x"), "\"\xef\xbf\xbd\\\"x\"");
}

TEST(ErrorLine, CarriesIdAndCode) {
    EXPECT_EQ(errorLine(-1, "short_read"), R"({"t":"error","id":-1,"msg":"short_read"})");
    EXPECT_EQ(errorLine(1099511627776, "bad_segment_header"), R"({"t":"error","id":1099511627776,"msg":"bad_segment_header"})");
}

} // namespace
} // namespace speech

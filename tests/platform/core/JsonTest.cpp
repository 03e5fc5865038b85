/*
 * Checks reading a line into a JSON value and writing a value back as compact text. Reading takes
 * one object or array and yields nothing for other input, while writing yields nothing if any part
 * of the value has no JSON form. The last test covers text that is already JSON and is carried
 * inside a value, which must follow the key order asked for like the rest.
 */
#include "platform/core/Json.h"
#include "platform/core/WrittenJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(Json, RoundTripKeepsKeyOrderAndTypes) {
    auto value = parseJsonLine(R"({"a":1,"b":1.5,"c":true})");
    ASSERT_TRUE(value);
    EXPECT_TRUE((*value)["a"].is_number_integer());
    EXPECT_TRUE((*value)["b"].is_number_float());
    EXPECT_TRUE((*value)["c"].is_boolean());
    // A boolean must stay distinct from the number 1 after parsing.
    EXPECT_NE((*value)["c"], Json(1));
    EXPECT_EQ(writeJson(*value), R"({"a":1,"b":1.5,"c":true})");
}

TEST(Json, ParsingAcceptsOnlyObjectsAndArraysOfValidUtf8) {
    struct Case {
        std::string line;
        bool accepted;
    };
    // Blanks around the value and a trailing carriage return are accepted. The explicit lengths 15
    // and 11 keep the bytes after each NUL in the string, which a plain literal would cut off
    // there.
    const Case cases[] = {
        {R"({"t":"x"})", true},
        {"[1,2]", true},
        {" {\"t\":1}\r", true},
        {"\"hi\"", false},
        {"42", false},
        {"", false},
        {"   ", false},
        {"{", false},
        {"{\"t\":\"\xff\"}", false},
        {"{\"t\":\"\xc3\x28\"}", false},
        {R"({"t":NaN})", false},
        {std::string("{\"t\":1}\0{\"t\":2}", 15), false}, // a NUL is no end of the line
        {std::string("{\"t\":\"a\0b\"}", 11), false},
    };
    for (const auto& c : cases) EXPECT_EQ(parseJsonLine(c.line).has_value(), c.accepted) << c.line;
}

// The limit itself is allowed and one level more is not. The million-deep line must be refused
// without exhausting the stack.
TEST(Json, RefusesNestingDeeperThanTheLimitButNotBracketsInStrings) {
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJsonLine(nested(maxJsonDepth)));
    EXPECT_FALSE(parseJsonLine(nested(maxJsonDepth + 1)));
    EXPECT_FALSE(parseJsonLine(nested(1'000'000)));
    // The escaped quote after the brackets does not end the string, so neither it nor the brackets
    // may count as structure.
    EXPECT_TRUE(parseJsonLine("{\"a\":\"" + std::string(2000, '[') + "\\\"\"}"));
}

TEST(Json, WritesNumbersAsTheHostExpects) {
    struct Case {
        Json value;
        std::string text;
    };
    // Whole doubles are written without a fraction, and the largest unsigned value must keep every
    // digit, which a trip through double would lose.
    const Case cases[] = {
        {32.0, "32"},
        {-4.0, "-4"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {std::int64_t{-7}, "-7"},
        {std::uint64_t{18446744073709551615u}, "18446744073709551615"},
    };
    for (const auto& c : cases) EXPECT_EQ(writeJson(c.value), c.text);
}

TEST(Json, RefusesWhatCannotBeWrittenWhole) {
    // One value that cannot be written refuses the whole object, even though the other member is
    // fine.
    Json nan = {{"ok", true}, {"v", std::nan("")}};
    EXPECT_FALSE(writeJson(nan));
    EXPECT_FALSE(writeJson(Json::array({1, std::numeric_limits<double>::infinity()})));
    EXPECT_FALSE(writeJson(Json{{"s", std::string("bad \xff byte")}}));
}

TEST(Json, SortsKeysOnRequestAndEscapesStrings) {
    Json value = {{"type", "x"}, {"b", "q\"\\\n\t\x01/é"}, {"a", Json::object({{"z", 1}, {"y", 2}})}};
    // Sorting reaches nested objects too, so y comes before z inside a. The control byte is
    // escaped, while the slash and the accented letter stay as they are.
    EXPECT_EQ(writeJson(value, KeyOrder::sorted), R"({"a":{"y":2,"z":1},"b":"q\"\\\n\t\u0001/é","type":"x"})");
    EXPECT_EQ(writeJson(value), R"({"type":"x","b":"q\"\\\n\t\u0001/é","a":{"z":1,"y":2}})");
}

TEST(Json, PutsWrittenTextInPlace) {
    Json value = {{"z", 1}, {"rows", writtenJson(R"([{"b":1,"a":"é"},[]])")}, {"a", true}};
    EXPECT_EQ(writeJson(value), R"({"z":1,"rows":[{"b":1,"a":"é"},[]],"a":true})");
    // Sorted output reorders keys inside the carried text as well, so b and a swap within the row;
    // array elements keep their places.
    EXPECT_EQ(writeJson(value, KeyOrder::sorted), R"({"a":true,"rows":[{"a":"é","b":1},[]],"z":1})");
    EXPECT_EQ(writtenText(value["rows"]), R"([{"b":1,"a":"é"},[]])");
    // Bytes that are not written text are not JSON.
    EXPECT_FALSE(writtenText(Json::binary({1, 2})));
    EXPECT_FALSE(writeJson(Json::array({Json::binary({1, 2})})));
}

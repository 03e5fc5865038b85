#include "platform/core/JsonReader.h"
#include "tests/support/CollidingKeys.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

std::string objectOfKeys(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

std::size_t probesFor(const std::string& text) {
    JsonReadCost cost;
    auto read = readJson(text, &cost);
    EXPECT_TRUE(std::holds_alternative<Json>(read));
    return cost.keyProbes;
}

} // namespace

// The reader must build the same value the library's own parser builds.
TEST(JsonReader, BuildsWhatTheLibraryParserBuilds) {
    const char* texts[] = {
        R"({"b":1,"a":[true,null,{"z":1.5,"y":"x"}],"c":{}})",
        R"([1,-2,18446744073709551615,1e3,"\u00e9",[],[[]]])",
        R"({"a":1,"b":2,"a":3})", // a repeated key keeps its first place and its last value
        R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k3":"again","k9":[9]})",
        R"("text")",
        "42",
    };
    for (const char* text : texts) {
        auto read = readJson(text);
        ASSERT_TRUE(std::holds_alternative<Json>(read)) << text;
        const Json& value = std::get<Json>(read);
        EXPECT_EQ(value, Json::parse(text)) << text;
        EXPECT_EQ(value.dump(), Json::parse(text).dump()) << text; // key order too
    }
}

TEST(JsonReader, ReportsWhereAndWhyReadingStopped) {
    struct Case {
        const char* text;
        bool numberOutOfRange;
    };
    const Case cases[] = {{"{\"a\":", false}, {"{\"a\" 1}", false}, {"[1,]", false}, {"[1e999]", true}, {"", false}};
    for (const auto& c : cases) {
        auto read = readJson(c.text);
        ASSERT_TRUE(std::holds_alternative<JsonReadError>(read)) << c.text;
        const auto& error = std::get<JsonReadError>(read);
        EXPECT_EQ(error.numberOutOfRange, c.numberOutOfRange) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
        EXPECT_LE(error.byte, std::string(c.text).size() + 1) << c.text;
    }
}

// A line of many keys costs a look or so a key, not a look for every key already read.
TEST(JsonReader, KeyLooksGrowLinearlyWithTheKeysOfOneObject) {
    std::size_t tenThousand = probesFor(objectOfKeys(10'000));
    std::size_t hundredThousand = probesFor(objectOfKeys(100'000));
    EXPECT_LE(tenThousand, 2 * 10'000u);
    EXPECT_LE(hundredThousand, 2 * 100'000u);
    EXPECT_LE(hundredThousand, 11 * tenThousand);
}

// Keys made to share their slots under the standard string hash: a line of them
// still costs a few compared keys a key.
TEST(JsonReader, KeyLooksStayLinearForKeysMadeToCollide) {
    std::string text = "{";
    for (const std::string& key : vesk::test::keysCollidingInSlots(2000, 4096, 8))
        text += std::string(text.size() > 1 ? "," : "") + "\"" + key + "\":1";
    text += "}";
    EXPECT_LE(probesFor(text), 3 * 2000u);
}

TEST(JsonReader, KeyLooksOfManySmallObjectsStayLinear) {
    std::string text = "[";
    for (int i = 0; i < 20'000; ++i) text += std::string(i ? "," : "") + R"({"a":1,"b":2,"c":{"d":3}})";
    text += "]";
    EXPECT_LE(probesFor(text), 20'000u * 4);
}

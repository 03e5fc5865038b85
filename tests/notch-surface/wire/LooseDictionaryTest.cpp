/*
 * Parses small JSON texts and checks what the payload readers make of them. numberOf, integerOf,
 * boolOf and stringOf answer with an optional, while flagIn and textIn fold an absent answer into
 * false or an empty string. The first two tests pin the strict reading and the result for a
 * missing key; the last pins the wider reading of Geometry and intOf.
 */
#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/HostMessage.h"
#include "notch-surface/wire/LooseDictionary.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

// The payload rule on the values the surface's readers once read differently:
// a value is only ever its own JSON type, and a number is finite.
TEST(LooseDictionary, APayloadValueIsOnlyItsOwnType) {
    struct Case {
        // Raw JSON spliced in after the key, so text carries its own quotes: a quoted 1 is text, a
        // bare 1 is a number.
        const char* value;
        std::optional<double> number;
        // Set when the number is whole and fits a signed 64-bit integer: 1.0 gives 1, 1.5 gives
        // nothing, and 18446744073709551615 (2^64 - 1) is too large, so it reads as a double only.
        std::optional<std::int64_t> integer;
        std::optional<bool> boolean;
        std::optional<std::string> text;
    } cases[] = {
        {"true", std::nullopt, std::nullopt, true, std::nullopt},
        {"false", std::nullopt, std::nullopt, false, std::nullopt},
        {R"("1")", std::nullopt, std::nullopt, std::nullopt, "1"},
        {"1.0", 1.0, 1, std::nullopt, std::nullopt},
        {"1", 1.0, 1, std::nullopt, std::nullopt},
        {"1.5", 1.5, std::nullopt, std::nullopt, std::nullopt},
        {"-3", -3.0, -3, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"("NaN")", std::nullopt, std::nullopt, std::nullopt, "NaN"},
        {R"("true")", std::nullopt, std::nullopt, std::nullopt, "true"},
        {"[1]", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"k":1})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"18446744073709551615", 18446744073709551615.0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto payload = platform::Json::parse(std::string(R"({"k":)") + c.value + "}");
        EXPECT_EQ(numberOf(payload, "k"), c.number) << c.value;
        EXPECT_EQ(integerOf(payload, "k"), c.integer) << c.value;
        EXPECT_EQ(boolOf(payload, "k"), c.boolean) << c.value;
        EXPECT_EQ(stringOf(payload, "k"), c.text) << c.value;
        EXPECT_EQ(flagIn(payload, "k"), c.boolean.value_or(false)) << c.value;
        EXPECT_EQ(textIn(payload, "k"), c.text.value_or("")) << c.value;
    }
}

TEST(LooseDictionary, AMissingKeyOrANonObjectGivesNothing) {
    // Only the first text is an object. The string "k" must not pass for something that holds a
    // member k.
    for (const char* object : {"{}", "[]", "7", "null", R"("k")"}) {
        auto value = platform::Json::parse(object);
        EXPECT_EQ(memberOf(value, "k"), nullptr) << object;
        EXPECT_EQ(numberOf(value, "k"), std::nullopt) << object;
        EXPECT_FALSE(flagIn(value, "k")) << object;
        EXPECT_EQ(textIn(value, "k"), "") << object;
    }
}

// Where a message's own rule is wider, it says so: the geometry and the stamps
// take a Boolean as 1 or 0, text still never counts.
TEST(LooseDictionary, GeometryAndStampsCountABooleanAsANumber) {
    // true counts as 1 for displayId, but "40" is text, so notchHeight keeps its fallback.
    auto geometry = Geometry::from(platform::Json::parse(R"({"displayId":true,"notchHeight":"40"})"));
    EXPECT_EQ(geometry.displayId, 1);
    EXPECT_DOUBLE_EQ(geometry.notchHeight, Geometry::fallback().notchHeight);
    EXPECT_EQ(intOf(platform::Json::parse(R"({"seq":true})"), "seq"), 1);
    EXPECT_EQ(intOf(platform::Json::parse(R"({"seq":"1"})"), "seq"), std::nullopt);
}

} // namespace
} // namespace notch

/*
 * Checks that decimal text becomes an integer only when the whole text is an optional sign and
 * ASCII digits, and the value fits the requested type. The tests work at the edges of several
 * widths, pairing the last value accepted with the first one refused.
 */
#include "platform/core/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using platform::parseDecimal;

TEST(Decimal, AcceptsOneSignAndDigitsWithinTheRange) {
    EXPECT_EQ(parseDecimal<std::int32_t>("42"), 42);
    EXPECT_EQ(parseDecimal<std::int32_t>("+42"), 42);
    EXPECT_EQ(parseDecimal<std::int32_t>("-42"), -42);
    EXPECT_EQ(parseDecimal<std::int32_t>("007"), 7);
    // The minimum has no positive twin in its type, so reading 2147483648 first and negating it
    // afterwards would overflow.
    EXPECT_EQ(parseDecimal<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseDecimal<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseDecimal<std::int64_t>("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parseDecimal<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    // A minus sign is not refused for unsigned types as such: -0 fits, while -1 below does not.
    EXPECT_EQ(parseDecimal<std::uint16_t>("-0"), 0);
    EXPECT_EQ(parseDecimal<std::int8_t>("-128"), -128);
}

TEST(Decimal, RefusesEverythingElse) {
    const char* refusedAsInt32[] = {
        "",    "+",   "-",   "2147483648", "-2147483649", " 1",  "1 ",      "0x10",
        "1e3", "--1", "+-1", "-+1",        "12a",         "1.0", "\xd9\xa3" /* an Arabic-Indic three */};
    for (const char* text : refusedAsInt32) EXPECT_FALSE(parseDecimal<std::int32_t>(text)) << text;
    EXPECT_FALSE(parseDecimal<std::uint16_t>("65536"));
    EXPECT_FALSE(parseDecimal<std::uint16_t>("-1"));
    EXPECT_FALSE(parseDecimal<std::uint64_t>("18446744073709551616"));
    EXPECT_FALSE(parseDecimal<std::int64_t>("-9223372036854775809"));
    // Far more digits than 64 bits can hold, so a total that wrapped around must not pass as a
    // result.
    EXPECT_FALSE(parseDecimal<std::int64_t>("99999999999999999999999"));
    EXPECT_FALSE(parseDecimal<std::int8_t>("-129"));
}

} // namespace

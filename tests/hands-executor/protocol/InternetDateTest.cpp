/*
 * Checks that seconds since 1970 become a UTC date with three decimals, and that a time outside
 * the years 0000 to 9999, or one that is not finite, gives empty text.
 */
#include "hands-executor/protocol/InternetDate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using hands::internetDate;

TEST(InternetDate, WritesUtcWithMillisecondsOrNothing) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1738314902.345, "2025-01-31T09:15:02.345Z"},
        {-0.5, "1969-12-31T23:59:59.500Z"},
        {-62167219200.0, "0000-01-01T00:00:00.000Z"},
        {253402300799.999, "9999-12-31T23:59:59.999Z"},
        {253402300800.0, ""},
        {-62167219201.0, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {std::nan(""), ""},
    };
    for (const auto& test : cases) EXPECT_EQ(internetDate(test.seconds), test.text) << test.seconds;
    // Whole seconds with nanoseconds are cut, not rounded: 345999999 ns gives .345 rather than
    // .346.
    EXPECT_EQ(internetDate(std::int64_t{1738314902}, std::int64_t{345999999}), "2025-01-31T09:15:02.345Z");
}

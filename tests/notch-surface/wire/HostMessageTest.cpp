/*
 * Covers the small readers that pull typed values out of a host message: its type, integers,
 * stamps and turn names. Each takes a parsed JSON object and reports a missing or mistyped field
 * through its result, as an empty optional or an empty string. The two integer readers truncate
 * alike but differ on large numbers, where one clamps and the other refuses.
 */
#include "notch-surface/wire/HostMessage.h"

#include <gtest/gtest.h>

#include <limits>

namespace notch {
namespace {

platform::Json parse(const char* text) { return platform::Json::parse(text); }

TEST(HostMessage, TypeIsReadExactlyAndUnknownNamesAreCut) {
    struct Case {
        const char* message;
        std::optional<HostMessageType> type;
        // Text that goes with a failed read; it stays empty when the type is known.
        const char* log;
    } cases[] = {
        {R"({"t":"view"})", HostMessageType::view, ""},
        {R"({"t":"shutdown","x":1})", HostMessageType::shutdown, ""},
        {R"({"t":5})", std::nullopt, "cmd missing t"},
        {R"({})", std::nullopt, "cmd missing t"},
        {R"({"t":null})", std::nullopt, "cmd missing t"},
        {R"({"t":"View"})", std::nullopt, "unknown cmd View"},
        {R"({"t":""})", std::nullopt, "unknown cmd "},
        {R"({"t":"abcdefghijklmnopqrstuvwxyz0123"})", std::nullopt, "unknown cmd abcdefghijklmnopqrstuvwx"},
        // 24 characters, not bytes: each flag is one character of eight bytes.
        {R"({"t":"🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷"})", std::nullopt,
         "unknown cmd 🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷"},
    };
    // An empty type counts as unknown, not as missing, and leaves nothing after the prefix. Longer
    // names are cut to 24 characters, so the 30-character one ends at x.
    for (const auto& c : cases) {
        auto result = hostMessageType(parse(c.message));
        EXPECT_EQ(result.type, c.type) << c.message;
        EXPECT_EQ(result.log, c.log) << c.message;
    }
}

TEST(HostMessage, IntOfTakesTheIntegerPartAndClamps) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* message;
        std::optional<std::int64_t> value;
    } cases[] = {
        {R"({"n":7})", 7},
        {R"({"n":-7.9})", -7},
        {R"({"n":7.9})", 7},
        {R"({"n":true})", 1},
        {R"({"n":false})", 0},
        {R"({"n":"7"})", std::nullopt},
        {R"({"n":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"n":18446744073709551615})", max},
        {R"({"n":1e300})", max},
        {R"({"n":-1e300})", min},
        {R"({"n":9223372036854775807})", max},
        {R"({"n":-9223372036854775808})", min},
    };
    // Fractions are cut toward zero, so -7.9 gives -7. Numbers beyond 64 bits, including 2^64 - 1,
    // stop at the nearest limit, while a quoted number yields nothing.
    for (const auto& c : cases) EXPECT_EQ(intOf(parse(c.message), "n"), c.value) << c.message;
}

TEST(HostMessage, StampOfTakesIntegersWithinTwoToTheFiftyThreeOnly) {
    // Up to 2^53 a double holds every integer exactly. The neighbour 2^53 + 1 would round to 2^53
    // as a double, so it can only be refused if it is compared as an integer.
    constexpr std::int64_t limit = std::int64_t{1} << 53;
    struct Case {
        const char* message;
        std::optional<std::int64_t> value;
    } cases[] = {
        {R"({"n":7})", 7},
        {R"({"n":-7.9})", -7},
        {R"({"n":7.9})", 7},
        {R"({"n":true})", 1},
        {R"({"n":"7"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"n":9007199254740992})", limit},
        {R"({"n":-9007199254740992})", -limit},
        {R"({"n":9007199254740992.0})", limit},
        {R"({"n":9007199254740993})", std::nullopt},
        {R"({"n":-9007199254740993})", std::nullopt},
        {R"({"n":9007199254740994.0})", std::nullopt},
        {R"({"n":18446744073709551615})", std::nullopt},
        {R"({"n":9223372036854775807})", std::nullopt},
        {R"({"n":1e300})", std::nullopt},
        {R"({"n":-1e300})", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(stampOf(parse(c.message), "n"), c.value) << c.message;
}

TEST(HostMessage, TurnOfTakesStringsAndNumbersOnly) {
    EXPECT_EQ(turnOf(parse(R"({"k":"a1"})"), "k"), "a1");
    EXPECT_EQ(turnOf(parse(R"({"k":42})"), "k"), "42");
    // A whole number gives the same text with or without a fraction part, so 42 and 42.0 name the
    // same turn.
    EXPECT_EQ(turnOf(parse(R"({"k":42.0})"), "k"), "42");
    EXPECT_EQ(turnOf(parse(R"({"k":4.5})"), "k"), "4.5");
    // Booleans are refused here, unlike in the integer readers, where true reads as 1.
    EXPECT_EQ(turnOf(parse(R"({"k":true})"), "k"), "");
    EXPECT_EQ(turnOf(parse(R"({"k":["a"]})"), "k"), "");
    EXPECT_EQ(turnOf(parse(R"({})"), "k"), "");
}

} // namespace
} // namespace notch

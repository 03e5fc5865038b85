#include "tests/tools/chat-reader/ChatDbFixture.h"
#include "tools/chat-reader/ChatDatabase.h"
#include "tools/chat-reader/ChatReaderOptions.h"
#include "tools/chat-reader/MessageDates.h"
#include "tools/chat-reader/MessageText.h"
#include "tools/chat-reader/StreamTypedText.h"

#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace std::string_literals;
using vesk::test::ChatDbFixture;

TEST(ChatReaderOptions, IntegerValuesAreWholeDecimalNumbersOrTheDefault) {
    const std::pair<std::vector<std::string>, std::int64_t> cases[] = {
        {{"prog", "--limit", "25"}, 25},
        {{"prog", "--limit", "+25"}, 25},
        {{"prog", "--limit", "-25"}, -25},
        {{"prog", "--limit", "abc"}, 7},
        {{"prog", "--limit", "1.5"}, 7},
        {{"prog", "--limit", " 5"}, 7},
        {{"prog", "--limit", "5 "}, 7},
        {{"prog", "--limit", ""}, 7},
        {{"prog", "--limit", "+-5"}, 7},
        {{"prog", "--limit", "-"}, 7},
        {{"prog", "--limit", "9223372036854775807"}, std::numeric_limits<std::int64_t>::max()},
        {{"prog", "--limit", "-9223372036854775808"}, std::numeric_limits<std::int64_t>::min()},
        {{"prog", "--limit", "9223372036854775808"}, 7},
        {{"prog", "--limit"}, 7},                          // last argument: no value
        {{"prog", "--limit", "3", "--limit", "4"}, 3},     // the first occurrence counts
        {{"prog", "--mode", "--limit", "--limit", "9"}, 7}, // "--limit" is taken as --mode's value first
    };
    for (const auto& [args, expected] : cases) {
        EXPECT_EQ(tools::intArg(args, "--limit", 7), expected) << args.back();
    }
}

TEST(ChatReaderOptions, StringValuesMayLookLikeOptions) {
    const auto options = tools::ChatReaderOptions::parse({"prog", "--mode", "read-chat", "--chat", "--snapshot"});
    EXPECT_EQ(options.requestedMode, "read-chat");
    EXPECT_EQ(options.chatArg, "--snapshot");
    EXPECT_TRUE(options.snapshot);
    EXPECT_EQ(options.contactsArg, "use");
    EXPECT_FALSE(options.dbArg.has_value());
}

TEST(MessageDates, StoredDatesBecomeUnixSeconds) {
    const std::pair<std::int64_t, double> cases[] = {
        {0, 0},
        {700'000'000, 1'678'307'200},
        {700'000'000'000'000'000, 1'678'307'200},
        {100'000'000'000, 100'978'307'200.0},        // the boundary still counts as seconds
        {100'000'000'001, 978'307'300.000000001},
        {-1'000, 978'306'200},
        {1'500'000'000, 2'478'307'200},
    };
    for (const auto& [stored, expected] : cases) EXPECT_DOUBLE_EQ(tools::unixSeconds(stored), expected) << stored;
}

TEST(MessageDates, SinceBoundIsInNanosecondsAndSaturates) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {-5, 0},
        {1, (1 - 978'307'200) * 1'000'000'000LL},
        {1'700'000'000, 721'692'800'000'000'000},
        {978'307'200, 0},
        {20'000'000'000, max}, // beyond the year 2262
        {max, max},
    };
    for (const auto& [since, expected] : cases) EXPECT_EQ(tools::sinceAppleNs(since), expected) << since;
}

TEST(StreamTypedText, FindsTheFirstMarkedRunAfterTheClassName) {
    const std::string text300(300, 'x');
    const std::string text70000(70'000, 'y');
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"NSString+\x05hello", "hello"},
        {"junk+\x02no NSString\x01\x94+\x05hello trailing", "hello"},
        {"NSString+\x81\x2c\x01" + text300 + "tail", text300},
        {"NSString+\x82\x70\x11\x01\x00"s + text70000, text70000},
        {ChatDbFixture::archivedBody("caf\xc3\xa9 \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {ChatDbFixture::archivedBody(text300), text300},
        {"no class name +\x05hello", std::nullopt},
        {"NSString without a marker", std::nullopt},
        {"NSString+", std::nullopt},                      // marker is the last byte
        {"NSString+\x00"s, std::nullopt},                 // length 0
        {"NSString+\x06hello", std::nullopt},             // runs past the end
        {"NSString+\x81\x05", std::nullopt},              // length bytes missing
        {"NSString+\x82\x05\x00\x00"s, std::nullopt},
        {"NSString+\x02\xc3\x28", "\xef\xbf\xbd("},        // not UTF-8: repaired, not dropped
        {"NSString+\x01+\x05hello", "+"},                 // only the first marker is examined
    };
    for (const auto& [archive, expected] : cases) {
        EXPECT_EQ(tools::decodeStreamtypedString(archive), expected) << archive.substr(0, 40);
    }
}

TEST(MessageText, CapsBetweenCharactersAndRepairs) {
    struct Case {
        std::string stored;
        std::size_t cap;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"hello", 5, "hello", false},
        {"hello!", 5, "hello", true},
        {"ab\xc3\xa9", 3, "ab", true},                        // never half a character
        {"a\xf0\x9f\x98\x80z", 4, "a", true},
        {"a\xf0\x9f\x98\x80z", 5, "a\xf0\x9f\x98\x80", true},
        {"caf\xe9!", 10, "caf\xef\xbf\xbd!", false},           // repaired as the text column is
        {"\xff\xff\xff", 6, "\xef\xbf\xbd\xef\xbf\xbd", true}, // the cap holds after repair too
        {"a\x80\x80\x80\x80\x80" "b", 4, "a\xef\xbf\xbd", true}, // stray continuation bytes
        {"", 4, "", false},
    };
    for (const auto& c : cases) {
        const auto result = tools::cappedText(c.stored, c.cap);
        EXPECT_EQ(result.text, c.text) << c.stored;
        EXPECT_EQ(result.cut, c.cut) << c.stored;
        EXPECT_TRUE(platform::isValidUtf8(result.text)) << c.stored;
    }
}

TEST(ChatDatabaseUri, EscapesOnlyWhatUriSyntaxNeeds) {
    EXPECT_EQ(tools::readOnlyUri("/home/a/chat.db"), "file:/home/a/chat.db?mode=ro");
    EXPECT_EQ(tools::readOnlyUri("/tmp/a?b#c%d e/chat.db"), "file:/tmp/a%3Fb%23c%25d e/chat.db?mode=ro");
    EXPECT_EQ(tools::readOnlyUri("//server/chat.db"), "file:////server/chat.db?mode=ro");
}

} // namespace

#include "tools/desktop-readers/AnswerLine.h"
#include "tools/desktop-readers/CommandLine.h"

#include <gtest/gtest.h>

#include <limits>

namespace tools {
namespace {

TEST(CommandLine, DecimalIntegersWithOptionalSign) {
    EXPECT_EQ(parseInt32("42"), 42);
    EXPECT_EQ(parseInt32("+42"), 42);
    EXPECT_EQ(parseInt32("-42"), -42);
    EXPECT_EQ(parseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseInt32("2147483647"), 2147483647);
    for (const char* bad : {"", "+", "-", "2147483648", " 1", "1 ", "0x10", "1e3", "--1", "12a", "٣"}) {
        EXPECT_FALSE(parseInt32(bad)) << bad;
    }
    EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(parseInt64("9223372036854775808"));
}

TEST(CommandLine, ExcludePidTakesTheFirstOccurrence) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(readExcludePid(Args{}), -1);
    EXPECT_EQ(readExcludePid(Args{"--exclude-pid"}), -1);
    EXPECT_EQ(readExcludePid(Args{"--exclude-pid", "abc", "--exclude-pid", "7"}), -1);
    EXPECT_EQ(readExcludePid(Args{"--window", "--exclude-pid", "7", "--exclude-pid", "8"}), 7);
    EXPECT_EQ(readExcludePid(Args{"--exclude-pid", "-3"}), -3);
}

TEST(AnswerLine, UnwritableAnswerBecomesTheFixedLine) {
    platform::Json good{{"ok", true}, {"text", "a"}, {"chars", 1}};
    EXPECT_EQ(answerLine(good), R"({"ok":true,"text":"a","chars":1})");
    platform::Json bad{{"ok", true}, {"text", std::string("\xff")}};
    EXPECT_EQ(answerLine(bad), R"({"ok":false,"reason":"encode_failed"})");
    EXPECT_EQ(roundedMs(2.5), 3);
    EXPECT_EQ(roundedMs(2.49), 2);
}

} // namespace
} // namespace tools

/*
 * Checks the command-line helpers: finding an option's value in the argument list, reading a
 * leading integer, bounding a thread count and taking the file name off a path.
 */
#include "speech/frame/Options.h"

#include <gtest/gtest.h>

namespace speech {
namespace {

TEST(OptionValue, TakesTheFirstExactMatchThatHasAValue) {
    std::vector<std::string> args{"--model", "a.bin", "--model", "b.bin", "--models", "c"};
    EXPECT_EQ(optionValue(args, "--model"), "a.bin");
    EXPECT_EQ(optionValue(args, "--mod"), std::nullopt);
    // An option at the end of the list has no value and counts as absent, whereas an empty string
    // is a value and is returned as such.
    EXPECT_EQ(optionValue({"--x", "1", "--model"}, "--model"), std::nullopt);
    EXPECT_EQ(optionValue({"--model", ""}, "--model"), "");
}

TEST(LeadingInt, ReadsLikeTheCLibrary) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"8", 8},
                 {"  12x", 12},
                 {"+3", 3},
                 {"-2", -2},
                 {"x", 0},
                 {"", 0},
                 {"0", 0},
                 {"99999999999999", INT_MAX},
                 {"-99999999999999", INT_MIN},
                 {"4 5", 4}};
    for (const auto& c : cases) EXPECT_EQ(leadingInt(c.text), c.expected) << c.text;
}

TEST(ThreadCount, FallsBackBelowOneAndStaysWithinTheMachine) {
    // The arguments are the option's text, the fallback and the machine's thread count. The
    // fallback is capped too, so 2 on a machine of 1 gives 1, and a machine count of 0 means no
    // cap, so 64 stays 64.
    EXPECT_EQ(threadCount(std::nullopt, 4, 16), 4);
    EXPECT_EQ(threadCount("0", 4, 16), 4);
    EXPECT_EQ(threadCount("x", 4, 16), 4);
    EXPECT_EQ(threadCount("-3", 2, 16), 2);
    EXPECT_EQ(threadCount("6", 4, 16), 6);
    EXPECT_EQ(threadCount("64", 4, 8), 8);
    EXPECT_EQ(threadCount(std::nullopt, 2, 1), 1);
    EXPECT_EQ(threadCount("64", 4, 0), 64);
}

TEST(LastPathComponent, IsTheTextAfterTheLastSlash) {
    EXPECT_EQ(lastPathComponent("/models/ggml-base.en.bin"), "ggml-base.en.bin");
    EXPECT_EQ(lastPathComponent("ggml-tiny.bin"), "ggml-tiny.bin");
    EXPECT_EQ(lastPathComponent("models/"), "");
}

} // namespace
} // namespace speech

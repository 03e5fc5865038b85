/*
 * Checks how the decoder's arguments become settings: a missing or empty model gives no settings
 * at all, while a missing or unusable language or thread count falls back to a default.
 */
#include "speech/speech-decoder/DecoderSettings.h"

#include <gtest/gtest.h>

namespace speech {
namespace {

TEST(DecoderSettings, NeedsAModelWithAValue) {
    EXPECT_FALSE(DecoderSettings::fromArguments({}, 8));
    EXPECT_FALSE(DecoderSettings::fromArguments({"--model"}, 8));
    EXPECT_FALSE(DecoderSettings::fromArguments({"--model", ""}, 8));
    EXPECT_FALSE(DecoderSettings::fromArguments({"--language", "de", "--model"}, 8));
}

TEST(DecoderSettings, DefaultsToEnglishAndFourThreads) {
    // An empty language counts as none given, unlike an empty model, which is refused.
    auto settings = DecoderSettings::fromArguments({"--model", "m.bin", "--language", ""}, 8);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->modelPath, "m.bin");
    EXPECT_EQ(settings->language, "en");
    EXPECT_EQ(settings->threads, 4);
}

TEST(DecoderSettings, TakesLanguageAndThreadsWithinTheMachine) {
    auto settings = DecoderSettings::fromArguments({"--threads", "64", "--model", "m.bin", "--language", "auto"}, 8);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->language, "auto");
    EXPECT_EQ(settings->threads, 8);
    // "x" reads as 0 and falls back to the default of 4, which the machine's 2 threads then cap.
    EXPECT_EQ(DecoderSettings::fromArguments({"--model", "m", "--threads", "x"}, 2)->threads, 2);
}

} // namespace
} // namespace speech

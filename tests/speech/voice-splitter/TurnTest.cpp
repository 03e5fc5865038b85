/*
 * Pins the pure functions between the diarization result and the reply line: joining pieces into
 * turns, turning seconds into sample ranges, and writing embeddings and turns as JSON text. The
 * tests need no model and no child process.
 */
#include "speech/voice-splitter/Turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace speech {
namespace {

struct MergeCase {
    const char* name;
    std::vector<Turn> pieces;
    std::vector<Turn> turns;
};

// A turn is {start, end, speaker}, in seconds. The chain case joins across gaps of 0.2 s and
// exactly 0.5 s, while 0.6 s stays apart. In the overlap case the joined turn takes the later
// piece's end: 0 to 3 and 1 to 2 give 0 to 2.
TEST(MergeTurns, JoinsOneSpeakersPiecesAcrossShortPausesOnly) {
    std::vector<MergeCase> cases = {
        {"nothing", {}, {}},
        {"0.4 s apart", {{1, 2, 0}, {2.4f, 3, 0}}, {{1, 3, 0}}},
        {"0.6 s apart", {{1, 2, 0}, {2.6f, 3, 0}}, {{1, 2, 0}, {2.6f, 3, 0}}},
        {"A B A, no gaps", {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}}, {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}}},
        {"chain", {{0, 1, 2}, {1.2f, 2, 2}, {2.5f, 4, 2}, {4.1f, 5, 1}}, {{0, 4, 2}, {4.1f, 5, 1}}},
        {"overlap", {{0, 3, 0}, {1, 2, 0}}, {{0, 2, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeTurns(c.pieces), c.turns) << c.name;
}

TEST(TurnSamples, CutsTowardsZeroAndClampsToTheSegment) {
    EXPECT_EQ(turnSamples({0.5f, 1.0f, 0}, 32000).size(), 8000u);
    // At 16000 samples a second, 2.0009 s is sample 32014.4, cut to 32014.
    SampleRange inside = turnSamples({2.0009f, 3.0f, 0}, 100000);
    EXPECT_EQ(inside.from, 32014u);
    EXPECT_EQ(inside.to, 48000u);
    SampleRange clamped = turnSamples({-1.0f, 9.0f, 0}, 16000);
    EXPECT_EQ(clamped.from, 0u);
    EXPECT_EQ(clamped.to, 16000u);
    // A turn that ends before it starts must give an empty range, not an unsigned difference that
    // wraps round.
    EXPECT_EQ(turnSamples({2.0f, 1.0f, 0}, 64000).size(), 0u);
    EXPECT_EQ(turnSamples({std::nanf(""), std::numeric_limits<float>::infinity(), 0}, 50).to, 50u);
}

// Zero also replaces finite values of a magnitude above 3e38: 3.1e38 fits in a float yet gives
// "0", while 2.9e38 is kept.
TEST(FormatEmbeddingValue, UsesSixSignificantDigitsAndZeroForNonFinite) {
    EXPECT_EQ(formatEmbeddingValue(0.000123456789f), "0.000123457");
    EXPECT_EQ(formatEmbeddingValue(1.0f), "1");
    EXPECT_EQ(formatEmbeddingValue(-0.25f), "-0.25");
    EXPECT_EQ(formatEmbeddingValue(1234567.0f), "1.23457e+06");
    EXPECT_EQ(formatEmbeddingValue(std::nanf("")), "0");
    EXPECT_EQ(formatEmbeddingValue(3e38f), "0") << "the float nearest 3e38 is above it";
    EXPECT_EQ(formatEmbeddingValue(-3e38f), "0");
    EXPECT_EQ(formatEmbeddingValue(2.9e38f), "2.9e+38");
    EXPECT_EQ(formatEmbeddingValue(std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(formatEmbeddingValue(-std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(formatEmbeddingValue(3.1e38f), "0");
    EXPECT_EQ(formatEmbeddingValue(2.9e38f), "2.9e+38");
}

TEST(SpeakersLine, WritesTurnsWithMillisecondsCutTowardsZero) {
    // The start of 2.0009 s is 2000.9 ms and must come out as 2000. The second turn has no
    // embedding, which is written as an empty array, not left out.
    std::vector<SpeakerTurn> turns = {{{2.0009f, 2.7f, 0}, {0.5f, -1.0f}}, {{3.0f, 3.25f, 1}, {}}};
    EXPECT_EQ(
        speakersLine(4, turns, 17),
        R"({"t":"speakers","id":4,"turns":[{"startMs":2000,"endMs":2700,"embedding":[0.5,-1]},{"startMs":3000,"endMs":3250,"embedding":[]}],"ms":17})");
    EXPECT_EQ(speakersLine(-1, {}, 0), R"({"t":"speakers","id":-1,"turns":[],"ms":0})");
}

} // namespace
} // namespace speech

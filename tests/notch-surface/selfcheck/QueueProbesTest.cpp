// The probes of the queue and question checks: the queued-line payloads, the
// ink readers on surfaces with and without a queued bubble, and the colour and
// rectangle comparisons.
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace notch::selfcheck {
namespace {

using platform::Color;
using platform::Json;
using platform::Rect;

// Pins the helpers that build queued-line payloads and those that read them back from a surface.
// The ink tests make a surface with rideSurface, push one payload, jump to the target and only
// then take readings. Absence has its own answer in each helper: -1 for the ink of an unknown
// line, a sample of 0 for no bubble, 9 for the distance to a missing colour and false for a
// missing rectangle.
TEST(QueuePayloads, AStackReplacesTheListAndMarksOnlyTakenLines) {
    const Json payload = stack({{"a", "first", true}, {"b", "second", false}},
                               {{"replyText", "x"}, {"queued", Json::array({{{"id", "old"}, {"text", "gone"}}})}});
    // The comparison is exact: the earlier entry "old" must be gone, and a line whose flag is
    // false gets no inTurn key at all instead of a false one.
    EXPECT_EQ(payload["queued"],
              (Json::array({{{"id", "a"}, {"text", "first"}, {"inTurn", true}}, {{"id", "b"}, {"text", "second"}}})));
    EXPECT_EQ(payload["replyText"], "x");
    // An empty stack still writes the key, as an empty array.
    EXPECT_EQ(stack({}, Json::object())["queued"], Json::array());
}

TEST(QueuePayloads, TheIslandAndThePendingQuestionCarryTheWorkingLine) {
    const Json island = islandPl({{"q1", "one", false}});
    // Compared as a whole object, so an island payload with any third key fails.
    EXPECT_EQ(island, (Json{{"workingLine", questionWorkingLine}, {"queued", Json::array({{{"id", "q1"}, {"text", "one"}}})}}));
    const Json asked = pending({}, "book it");
    EXPECT_EQ(asked["transcript"], "book it");
    // The reply is present but empty while the question is pending.
    EXPECT_EQ(asked["replyText"], "");
    EXPECT_EQ(asked["pending"], true);
    EXPECT_EQ(asked["typeRow"], true);
    EXPECT_EQ(asked["workingLine"], questionWorkingLine);
    EXPECT_EQ(asked["queued"], Json::array());
}

TEST(QueueInk, ASurfaceWithoutAQueuedBubbleSamplesNothingAndKnowsNoLine) {
    Frame frame;
    auto surface = rideSurface(frame);
    int seq = 0;
    push(*surface, seq, "n1", streamingPayload());
    surface->jumpToTarget();
    std::vector<double> samples;
    look(*surface, samples);
    // One sample of 0, not an empty list: look adds an entry even when there is no bubble to read.
    EXPECT_EQ(samples, std::vector<double>{0});
    EXPECT_EQ(ink(*surface, "q1"), -1.0);
    EXPECT_FALSE(landing(*surface, false));
    EXPECT_FALSE(landing(*surface, true));
    EXPECT_FALSE(paper(*surface, "queued0"));
}

TEST(QueueInk, AWaitingLineAtRestReadsItsRestingInk) {
    Frame frame;
    auto surface = rideSurface(frame);
    int seq = 0;
    push(*surface, seq, "n1", queuedStreamingPayload());
    // Ends the movement at once, so the readings below are those of a line at rest and do not
    // depend on time.
    surface->jumpToTarget();
    std::vector<double> samples;
    look(*surface, samples);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples.front(), 0.45, 1e-9);
    EXPECT_NEAR(ink(*surface, "q1"), 0.45, 1e-9);
    // An unknown id gives -1 even while another line's bubble is on the surface.
    EXPECT_EQ(ink(*surface, "zz"), -1.0);
    EXPECT_TRUE(paper(*surface, "queued0"));
}

TEST(QueueColours, AMissingColourIsFartherThanAnyRealOne) {
    const Color grey = Color::grey(0.5);
    struct Case {
        std::optional<Color> a;
        std::optional<Color> b;
        double expected;
    } cases[] = {{grey, grey, 0},
                 {Color::black(), Color::white(), 1},
                 {Color::rgb(0.2, 0.5, 0.9), Color::rgb(0.25, 0.1, 0.9), 0.4},
                 {std::nullopt, grey, 9},
                 {grey, std::nullopt, 9},
                 {std::nullopt, std::nullopt, 9}};
    // The expected values fit the largest difference in one channel: the third case differs by
    // 0.05 in red, 0.4 in green and 0 in blue, which gives 0.4 and not the sum 0.45. Two missing
    // colours are 9 apart as well, so they never count as equal.
    for (const auto& c : cases) EXPECT_NEAR(distance(c.a, c.b), c.expected, 1e-12);
}

TEST(QueueRects, BelowAllowsAHundredthAndNeedsBothRectangles) {
    // Its bottom edge is at y 20. A lower rectangle that starts at 19.995 overlaps by 0.005 and
    // passes; one at 19.98 overlaps by 0.02 and fails.
    const Rect upper{0, 0, 10, 20};
    struct Case {
        std::optional<Rect> lower;
        std::optional<Rect> upper;
        bool expected;
    } cases[] = {{Rect{0, 20, 10, 5}, upper, true},     {Rect{0, 19.995, 10, 5}, upper, true},
                 {Rect{0, 19.98, 10, 5}, upper, false}, {Rect{0, 40, 10, 5}, upper, true},
                 {std::nullopt, upper, false},          {Rect{0, 40, 10, 5}, std::nullopt, false}};
    for (const auto& c : cases) EXPECT_EQ(below(c.lower, c.upper), c.expected);
}

TEST(QueueSamples, NeverFallsAllowsATenThousandth) {
    EXPECT_TRUE(neverFalls({}));
    // The step from 0.2 to 0.19995 falls by 0.00005 and is tolerated. The next check falls by
    // 0.0002, which is too much. An empty list has no step that could fall.
    EXPECT_TRUE(neverFalls({0.1, 0.2, 0.19995, 0.3}));
    EXPECT_FALSE(neverFalls({0.1, 0.2, 0.1998}));
}

} // namespace
} // namespace notch::selfcheck

// The dictation checks' readers of captured events, their host-message stamp
// and the two drawings of the listening strip.
#include "notch-surface/selfcheck/BarsBitmap.h"
#include "notch-surface/selfcheck/DictationFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

using platform::Json;

// Events are matched on a string "t" alone, so four of these are composeMic, including the one
// without an op and the one whose op is a number. The array and the numeric "t" are passed over
// without throwing. The op reader then keeps only string ops, which leaves two of the four.
TEST(DictationFixture, ReadersTakeOnlyTheirTypeInOrderAndSkipMicsWithoutAnOp) {
    EXPECT_TRUE(emitsOf({}, "composeMic").empty());
    EXPECT_TRUE(micOps({}).empty());
    const std::vector<Json> captured = {
        {{"t", "composeMic"}, {"op", "toggle"}, {"captureId", "mic-1"}},
        {{"t", "typeSubmit"}, {"text", "hi"}},
        {{"t", "composeMic"}},
        {{"t", "composeMic"}, {"op", 3}},
        Json::array({"composeMic"}),
        {{"t", 7}},
        {{"t", "composeMic"}, {"op", "stop"}},
    };
    EXPECT_EQ(emitsOf(captured, "composeMic").size(), 4u);
    EXPECT_EQ(emitsOf(captured, "typeSubmit").front().value("text", ""), "hi");
    EXPECT_EQ(micOps(captured), (std::vector<std::string>{"toggle", "stop"}));
}

// The current capture id is filled in only where the key is absent. Presence decides and not
// content: a stale or an empty id is left as it came, so a check can still send a message that
// belongs to another capture.
TEST(DictationFixture, AHostMessageKeepsTheCaptureIdItCarries) {
    struct Case {
        const char* name;
        Json message;
        std::string captureId;
    } cases[] = {
        {"no id takes the current one", {{"t", "composeLevel"}, {"level", 0.5}}, "mic-2-AB"},
        {"a stale id stays", {{"t", "composeLevel"}, {"captureId", "mic-1-CD"}}, "mic-1-CD"},
        {"an empty id stays empty", {{"t", "composeInsert"}, {"captureId", ""}}, ""},
    };
    for (const auto& c : cases) {
        const Json stamped = stampedForCapture(c.message, "mic-2-AB");
        EXPECT_EQ(stamped.value("epoch", 0), 1) << c.name;
        // The fallback "?" tells a message with no id at all from one whose id is empty.
        EXPECT_EQ(stamped.value("captureId", "?"), c.captureId) << c.name;
    }
}

// Levels the strip never gets from a live capture still draw alike both ways.
TEST(BarsBitmap, ThePainterAndTheRuleDrawTheSameBytesForOddLevels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> many;
    // The values run from -0.1 to just under 1.2, so this list leaves the 0 to 1 range at both
    // ends as well as being too long. For i = 3 the level is 1.11 - 0.1 = 1.01; for i = 4 the
    // remainder wraps and it is 0.18 - 0.1 = 0.08.
    for (int i = 0; i < 55; ++i) many.push_back(std::fmod(i * 0.37, 1.3) - 0.1);
    struct Case {
        const char* name;
        std::vector<double> levels;
        bool reducedMotion;
    } cases[] = {
        {"silence with motion", {}, false},
        {"the resting dome", {}, true},
        {"levels under reduced motion", {0.4, 0.9}, true},
        {"out of range and not finite", {-0.3, 1.7, nan, std::numeric_limits<double>::infinity()}, false},
        {"more levels than bars", many, false},
    };
    const platform::Color quiet = platform::Color::grey(0.6), loud = platform::Color::grey(0.96);
    for (const auto& c : cases) {
        const BarsInput input{c.levels, c.reducedMotion, quiet, loud};
        // The same input goes through two separate drawings, the painter and the written-out rule,
        // so each serves as the other's reference.
        const auto painted = barsBitmap(input);
        const auto ruled = barsBitmapByRule(input);
        // Both results are optional and are dereferenced below. Without this stop, two missing
        // pictures would be read as if they held bytes.
        ASSERT_TRUE(painted && ruled) << c.name;
        // 240 by 40 pixels of four bytes make 38400, so two equal but empty or cropped pictures
        // cannot pass.
        EXPECT_EQ(painted->size(), 240u * 40u * 4u) << c.name;
        EXPECT_TRUE(*painted == *ruled) << c.name;
    }
}

} // namespace
} // namespace notch::selfcheck

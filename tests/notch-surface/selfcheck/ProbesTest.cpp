// The layout probes and the spring stepper the checks measure with.
#include "notch-surface/selfcheck/Probes.h"

#include "notch-surface/wire/RunMode.h"

#include <gtest/gtest.h>

#include <vector>

namespace notch::selfcheck {
namespace {

// Pins the limits of the measuring helpers with values just inside and just outside them. The
// rectangle cases differ from one fixed outer rectangle by known amounts, the spring cases bound
// the curve that stepped returns for a list of time steps, and the last two tests compare layouts
// from layoutFor through their fingerprints. No test depends on the result of another.
TEST(SelfcheckProbes, RectanglesGetHalfAPointOfSlack) {
    // Covers x 10 to 110 and y 10 to 60. An edge 0.5 outside is accepted and one 1.1 outside is
    // refused. The first moved case also grows to 100.5 wide, so that its right edge stays at 110
    // and only the left one leaves.
    const platform::Rect outer{10, 10, 100, 50};
    struct Case {
        const char* name;
        platform::Rect inner;
        bool contained;
    } cases[] = {
        {"itself", outer, true},
        {"half a point out on the left", {9.5, 10, 100.5, 50}, true},
        {"half a point out at the bottom", {10, 10, 100, 50.5}, true},
        {"a point out on the right", {10, 10, 101.1, 50}, false},
        {"above the top", {10, 8.9, 100, 50}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(rectContained(outer, c.inner), c.contained) << c.name;

    // Overlaps are measured from the outer edges: 110 - 109.1 = 0.9 passes, while 110 - 108.5 and
    // 60 - 58.5 give 1.5 on both axes and fail.
    struct Pair {
        const char* name;
        platform::Rect b;
        bool clear;
    } pairs[] = {
        {"sharing an edge", {110, 10, 20, 20}, true},
        {"overlapping by 0.9", {109.1, 10, 20, 20}, true},
        {"overlapping by 1.5 both ways", {108.5, 58.5, 20, 20}, false},
        {"far apart", {300, 300, 5, 5}, true},
        {"inside", {20, 20, 5, 5}, false},
    };
    for (const auto& p : pairs) EXPECT_EQ(rectsClear(outer, p.b), p.clear) << p.name;
}

TEST(SelfcheckProbes, SteppingAtSixtyHertzStaysOnTheExactCurve) {
    // 36 steps of a sixtieth cover 0.6 seconds. The bounds on the peak hold the overshoot past 1
    // between 6.8 and 7.04 percent.
    auto fit = stepped(std::vector<double>(36, 1.0 / 60));
    EXPECT_LT(fit.exactDeviation, 1e-9);
    EXPECT_LT(fit.canonicalDeviation, 0.025);
    EXPECT_GT(fit.peak, 1.068);
    EXPECT_LT(fit.peak, 1.0704);

    auto none = stepped({});
    EXPECT_EQ(none.canonicalDeviation, 0);
    EXPECT_EQ(none.exactDeviation, 0);
    EXPECT_EQ(none.peak, 0);

    // Steps of nothing leave the spring where it is.
    auto still = stepped({0, -1, 0});
    EXPECT_EQ(still.peak, 0);
}

TEST(SelfcheckProbes, TheFingerprintSeesBarsRadiiScrollAndControlsOnly) {
    labEnabled = true;
    Frame frame;
    const platform::Json payload = {{"replyText", "hello there"}, {"typeRow", true}};
    const Layout base = layoutFor(frame, SurfaceState::reply, payload);
    Layout other = base;
    other.threadDocH += 40;
    // operator[] would insert a missing key and so change the fingerprint, which means the reply
    // layout must already have an escKey. A shift of 0.04 is too small to show.
    other.controls["escKey"].x += 0.04;
    EXPECT_EQ(layoutFingerprint(base), layoutFingerprint(other));
    other.controls["extra"] = {1, 2, 3, 4};
    EXPECT_NE(layoutFingerprint(base), layoutFingerprint(other));
    Layout flared = base;
    flared.flareR += 1;
    EXPECT_NE(layoutFingerprint(base), layoutFingerprint(flared));
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "bar=".
    EXPECT_EQ(layoutFingerprint(base).rfind("bar=", 0), 0u);
}

TEST(SelfcheckProbes, ALayoutWithoutReplyTextLaysOutAnEmptyReply) {
    Frame frame;
    const Layout none = layoutFor(frame, SurfaceState::reply, platform::Json::object());
    const Layout empty = layoutFor(frame, SurfaceState::reply, {{"replyText", ""}});
    // Equal fingerprints show that the two layouts agree in what the fingerprint covers, not in
    // every field.
    EXPECT_EQ(layoutFingerprint(none), layoutFingerprint(empty));
}

} // namespace
} // namespace notch::selfcheck

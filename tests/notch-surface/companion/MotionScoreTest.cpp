/*
 * Pins the numbers behind an animated pair of eyes: easing and timing curves, keyed tracks, the
 * clip cycle, poses, outlines, spin frames and strict decoding. Most tests copy the fixture's
 * JSON, change the few members they study, and decode the result through scoreOf, so the parser is
 * exercised along with the arithmetic. From there a time goes through phase to a clip, through its
 * tracks to a pose, and through contour to points in a view square centred on 500. The expression
 * and sheet tests fill in plain structs instead and need no JSON.
 */
#include "AssetFixture.h"

#include "notch-surface/companion/VeskExpressionScore.h"
#include "notch-surface/companion/VeskMotionScore.h"
#include "notch-surface/companion/VeskPirouetteAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace notch {
namespace {

using Profile = VeskMotionScore::TimingProfile;
using Track = VeskMotionScore::Track;

// Goes through text because decode takes a string; a change to the JSON that breaks a decoding
// rule therefore surfaces here as a thrown fault.
VeskMotionScore scoreOf(const platform::Json& json) { return VeskMotionScore::decode(json.dump()); }

VeskMotionScore fixtureScore() { return scoreOf(test::AssetFixture{}.motion); }

// The ends are compared exactly, since callers may rely on a finished segment landing on its key.
// NaN counts as finished and gives 1, so it cannot spread into a pose.
TEST(MotionScore, EasingClampsAndNamesItsMiddle) {
    EXPECT_EQ(VeskMotionScore::ease(-0.2), 0);
    EXPECT_EQ(VeskMotionScore::ease(1.3), 1);
    EXPECT_EQ(VeskMotionScore::ease(0.5), 0.5);
    EXPECT_EQ(VeskMotionScore::ease(NAN), 1);
}

TEST(MotionScore, BetaIsTheRegularisedIncompleteBeta) {
    // Swapping the shapes mirrors the curve, I(x; a, b) = 1 - I(1 - x; b, a); with equal shapes
    // the curve must mirror itself.
    EXPECT_NEAR(VeskMotionScore::beta(0.3, 3, 3), 1 - VeskMotionScore::beta(0.7, 3, 3), 1e-12);
    // For whole shapes the value is a binomial tail: at least 2 successes in 4 trials at 0.3 gives
    // 0.2646 + 0.0756 + 0.0081 = 0.3483.
    EXPECT_NEAR(VeskMotionScore::beta(0.3, 2, 3), 0.3483, 1e-12);
    EXPECT_NEAR(VeskMotionScore::beta(0.5, 3, 3), 0.5, 1e-12);
    for (auto [a, b] : {std::pair{1, 1}, {2, 5}, {7, 3}}) {
        EXPECT_EQ(VeskMotionScore::beta(0, a, b), 0);
        EXPECT_EQ(VeskMotionScore::beta(1, a, b), 1);
    }
    EXPECT_NEAR(VeskMotionScore::beta(0.4, 1, 1), 0.4, 1e-12) << "shapes 1 and 1 are linear";
}

TEST(MotionScore, ProfilesShapeASegment) {
    // The shapes are left unset, so decoding defaults apply; only the 0.5 is given, the share of
    // the segment that passes before the value starts to move.
    Profile waiting{"beta", std::nullopt, std::nullopt, 0.5, std::nullopt, std::nullopt};
    Track keys{{0, 10}, {1, 20}};
    std::vector<Profile> timing{waiting};
    // The keys are one second apart, so t is also the segment's progress. The waiting part
    // includes its end: at 0.5 the value is still exactly 10.
    for (double t : {0.1, 0.3, 0.5}) EXPECT_EQ(VeskMotionScore::track(&keys, t, 0, &timing), 10) << t;
    EXPECT_GT(VeskMotionScore::track(&keys, 0.75, 0, &timing), 10);

    // With both ramps of zero length the curve is the identity, and neither ramp may cause a
    // division by zero.
    Profile linear{"ar", std::nullopt, std::nullopt, std::nullopt, 0.0, 0.0};
    for (double x : {0.1, 0.3, 0.77}) EXPECT_NEAR(VeskMotionScore::progress(x, &linear), x, 1e-12);

    Profile attack{"ar", std::nullopt, std::nullopt, std::nullopt, 0.2, 0.2};
    // Each 0.2 ramp covers half the ground of steady travel, so the steady speed is 1 / (1 - 0.1 -
    // 0.1) = 1.25. The stretch from 0.4 to 0.6 therefore gains 0.25, not 0.2.
    EXPECT_NEAR(VeskMotionScore::progress(0.6, &attack) - VeskMotionScore::progress(0.4, &attack), 0.2 / 0.8, 1e-12);
    // The pieces meet with equal value at the attack's end and the release's start.
    EXPECT_NEAR(VeskMotionScore::progress(0.2 - 1e-9, &attack), VeskMotionScore::progress(0.2 + 1e-9, &attack), 1e-7);
    // The tolerance leaves room for the real movement across the 2e-9 gap; a jump between the
    // pieces would be far larger.
    EXPECT_NEAR(VeskMotionScore::progress(0.8 - 1e-9, &attack), VeskMotionScore::progress(0.8 + 1e-9, &attack), 1e-7);
    EXPECT_NEAR(VeskMotionScore::progress(1, &attack), 1, 1e-12);
}

TEST(MotionScore, TrackValues) {
    Track one{{1, 7}};
    Track two{{1, 0}, {3, 10}};
    Track flat{{0, 4}, {2, 4}, {3, 9}};
    Profile steep{"beta", 1, 9, std::nullopt, std::nullopt, std::nullopt};
    // Timing holds one profile per segment, not per key: three keys in flat make two segments.
    std::vector<Profile> timing{steep, steep};
    struct Case {
        const Track* keys;
        double t;
        double expected;
    } cases[] = {
        {&one, -5, 7}, {&one, 9, 7}, {&two, 0, 0}, {&two, 3.5, 10}, {&two, 2, 5}, {&two, 3, 10}, {&flat, 1, 4}, {nullptr, 1, -1},
    };
    // Outside its keys a track holds the nearest end value, and a single key holds everywhere. A
    // null track yields the fallback, here -1. Without timing, t = 2 in two is halfway from 0 to
    // 10 and gives 5.
    for (const Case& c : cases) EXPECT_NEAR(VeskMotionScore::track(c.keys, c.t, -1, nullptr), c.expected, 1e-12) << c.t;
    EXPECT_EQ(VeskMotionScore::track(&flat, 1, -1, &timing), 4) << "equal keys hold without easing";
    Track empty;
    EXPECT_EQ(VeskMotionScore::track(&empty, 1, 3, nullptr), 3);
}

// The clips last 1 and 2 in a cycle of 4. Time -1 wraps to 3, and taking off the first clip's 1
// leaves 2 in clip 1. Times that are not finite fall back to the start of clip 0.
TEST(MotionScore, PhaseWalksTheClipsAndWrapsNegativeTimes) {
    platform::Json json = test::AssetFixture{}.motion;
    platform::Json clip = json["motions"][0];
    clip["duration"] = 1;
    json["motions"] = platform::Json::array({clip, clip});
    json["motions"][1]["duration"] = 2;
    VeskMotionScore score = scoreOf(json);
    EXPECT_EQ(score.phase(-1), score.phase(3));
    EXPECT_EQ(score.phase(3), (std::pair<std::size_t, double>{1, 2}));
    EXPECT_EQ(score.phase(3.5), (std::pair<std::size_t, double>{1, 2.5})) << "the last clip keeps the rest of the cycle";
    EXPECT_EQ(score.phase(0.5), (std::pair<std::size_t, double>{0, 0.5}));
    EXPECT_EQ(score.phase(NAN), (std::pair<std::size_t, double>{0, 0}));
    EXPECT_EQ(score.phase(INFINITY), (std::pair<std::size_t, double>{0, 0}));
}

TEST(MotionScore, PoseInsideAClipAndAtRest) {
    platform::Json json = test::AssetFixture{}.motion;
    json["motions"][0]["left"]["open"] = platform::Json::parse("[[0, 1], [1, 0.5]]");
    json["motions"][0]["pair"]["gap"] = platform::Json::parse("[[0, 2], [2, 2]]");
    VeskMotionScore score = scoreOf(json);
    // The flag picks the left eye, whose channels were edited above. At 1.5 the open track is past
    // its last key at 1 and holds 0.5.
    auto inside = score.pose(true, 1.5);
    EXPECT_EQ(inside.at("arch"), 0) << "written inside a clip even without an arch channel";
    EXPECT_EQ(inside.at("open"), 0.5);
    EXPECT_EQ(inside.at("x"), -4) << "the gap doubles the eyes' distance";
    auto rest = score.pose(true, 3);
    EXPECT_EQ(rest, score.neutral(true)) << "past the only clip's end the eye rests";
    // A missing arch differs from an arch of 0: code reading a pose must not assume the key exists
    // at rest.
    EXPECT_EQ(rest.count("arch"), 0u);
    EXPECT_EQ(rest.at("x"), -2);
    EXPECT_EQ(score.neutral(false).at("x"), 2);
}

// A pinch that starts and ends at 0 forms a window, and pinchY then returns to its default by the
// clip's end. The window closes at 2 and the clip ends at 4, so at 3 pinchY is halfway from 0.6 to
// the default 0.
TEST(MotionScore, PinchWindowFadesTheBand) {
    auto scoreWith = [](const char* pinch) {
        platform::Json json = test::AssetFixture{}.motion;
        json["motions"][0]["duration"] = 4;
        json["eye"]["defaults"]["pinchY"] = 0;
        json["motions"][0]["left"]["pinch"] = platform::Json::parse(pinch);
        json["motions"][0]["left"]["pinchY"] = platform::Json::parse("[[0, 0.6], [4, 0.6]]");
        return scoreOf(json);
    };
    VeskMotionScore window = scoreWith("[[0, 0], [1, 0.5], [2, 0]]");
    EXPECT_NEAR(window.pose(true, 1.5).at("pinchY"), 0.6, 1e-12);
    EXPECT_NEAR(window.pose(true, 3).at("pinchY"), 0.3, 1e-12) << "halfway through the fade-out";
    // If the pinch is nonzero at either end there is no window, and pinchY keeps its keyed value.
    // The first track shows that ending at 0 is not enough.
    for (const char* open : {"[[0, 0.5], [1, 0.5], [2, 0]]", "[[0, 0], [1, 0.5], [2, 0.5]]"})
        EXPECT_NEAR(scoreWith(open).pose(true, 3).at("pinchY"), 0.6, 1e-12) << open;
}

TEST(MotionScore, RoundnessPullsTowardTheBoxEllipse) {
    platform::Json json = test::AssetFixture{}.motion;
    // Two of these points lie off the ellipse of their box: (0.5, 1.8) gives 0.25 + 0.81 = 1.06
    // and (-0.3, -1.5) about 0.65. Without such points full roundness would have nothing to move.
    json["eye"]["perimeter"] = platform::Json::parse("[[1, 0], [0.5, 1.8], [0, 2], [-1, 0], [-0.3, -1.5], [0, -2]]");
    VeskMotionScore score = scoreOf(json);
    auto plain = score.contour(true, 3, nullptr, nullptr, 0);
    // A tiny roundness must return the very same points, not merely close ones.
    EXPECT_EQ(score.contour(true, 3, nullptr, nullptr, 0.0005), plain);
    auto round = score.contour(true, 3, nullptr, nullptr, 1);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (auto p : plain)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2, ex = (maxX - minX) / 2, ey = (maxY - minY) / 2;
    // The ellipse is measured from the plain outline's box, so this also fails if rounding shifts
    // or resizes the eye.
    for (auto p : round) EXPECT_NEAR(std::pow((p.x - cx) / ex, 2) + std::pow((p.y - cy) / ey, 2), 1, 1e-9);
}

TEST(MotionScore, BothEyesShareOnePerimeterMoved) {
    VeskMotionScore score = fixtureScore();
    auto left = score.contour(true, 3), right = score.contour(false, 3);
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The eyes rest at x -2 and 2, four units apart, and a unit is 100 in the view square:
        // 400.
        EXPECT_NEAR(right[i].x - left[i].x, 2 * 2 * 100, 1e-9);
        EXPECT_NEAR(right[i].y, left[i].y, 1e-9);
    }
    EXPECT_NEAR(left[1].y, 500 - (0.5 + 2) * 100, 1e-9) << "y grows downward in the view square";
}

// The outline is a list of angle and radius pairs. A quarter turn lies halfway between radius 1
// and 3, giving 2; minus a quarter turn wraps to three quarters, halfway back from 3 to 1, and
// gives 2 as well.
TEST(MotionScore, RigOutlineWraps) {
    platform::Json json = test::AssetFixture{}.motion;
    json["rig"]["outline"] = platform::Json::parse(R"([[0, 1], [3.141592653589793, 3]])");
    VeskMotionScore score = scoreOf(json);
    EXPECT_NEAR(score.radius(std::numbers::pi / 2), 2, 1e-12);
    EXPECT_NEAR(score.radius(2 * std::numbers::pi - 1e-6), 1, 1e-5) << "between the last and the first entry";
    EXPECT_NEAR(score.radius(-std::numbers::pi / 2), 2, 1e-12);
}

TEST(MotionScore, ASpinFrameTurnsTheEyesInDepth) {
    VeskMotionScore score = fixtureScore();
    VeskPirouetteAtlas::Frame still;
    still.faceBlend = 0;
    // A frame that does not turn, scale or lift leaves the outline as it was.
    auto plain = score.contour(true, 3), spun = score.contour(true, 3, &still);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NEAR(spun[i].x, plain[i].x, 1e-9);
        EXPECT_NEAR(spun[i].y, plain[i].y, 1e-9);
    }
    VeskPirouetteAtlas::Frame half = still;
    half.yaw = std::numbers::pi;
    auto turned = score.contour(true, 3, &half);
    // Half a turn flips each point about the centre line at 500, so a point at x 300 lands at 700.
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(turned[i].x - 500, -(plain[i].x - 500), 1e-9) << "mirrored";
    VeskPirouetteAtlas::Frame closed = still;
    closed.eyeOpen = 0;
    auto shut = score.contour(true, 3, &closed);
    // The eye is 4 units high, so 4.5 % of it is 0.18 units or 18 in the view; the sign is
    // negative because point 1 is the upper one.
    EXPECT_NEAR(shut[1].y - shut[3].y, -(2 * 2 * 0.045) * 100, 1e-9) << "a closed eye keeps 4.5 % of its height";
}

TEST(MotionScore, StrictDecodingRefusesWhatCannotBeEvaluated) {
    using Json = platform::Json;
    struct Case {
        const char* pointer;
        Json value;
        const char* reasonHas;
    } cases[] = {
        {"/duration", 0, "duration"},
        {"/duration", "4", "duration"},
        {"/version", 2.5, "version"},
        {"/version", true, "version"},
        {"/eye/width", 0, "eye.width"},
        {"/eye/perimeter", Json::array(), "eye.perimeter"},
        {"/eye/perimeter/0", Json::parse("[1]"), "eye.perimeter[0]"},
        {"/motions", Json::array(), "motions"},
        {"/motions/0/duration", 0, "motions[0].duration"},
        {"/motions/0/left/open", Json::parse("[[0, 1], [1]]"), "motions[0].left.open[1]"},
        {"/motions/0/timing/pair/x", Json::parse(R"([{"kind": "beta", "a": -1}])"), "motions[0].timing.pair.x[0]"},
        {"/motions/0/timing/pair/x", Json::parse(R"([{"kind": "beta", "b": 0}])"), "motions[0].timing.pair.x[0]"},
        {"/motions/0/timing/pair/x", Json::parse(R"([{"a": 3}])"), "kind"},
        {"/rig/outline", Json::array(), "rig.outline"},
        {"/pirouette/interval", 0, "pirouette.interval"},
        {"/pirouette", Json::object(), "pirouette.interval"},
    };
    for (const Case& c : cases) {
        // Each case breaks a fresh copy in one place, so the fault can only come from that member.
        Json json = test::AssetFixture{}.motion;
        json[Json::json_pointer(c.pointer)] = c.value;
        // Caught by hand rather than with EXPECT_THROW because the reason must also name the path
        // of the broken member.
        try {
            scoreOf(json);
            ADD_FAILURE() << c.pointer << " was taken";
        } catch (const AssetJson::Fault& fault) {
            EXPECT_NE(fault.reason.find(c.reasonHas), std::string::npos) << c.pointer << ": " << fault.reason;
        }
    }
    Json integral = test::AssetFixture{}.motion;
    integral["version"] = 2.0;
    EXPECT_EQ(scoreOf(integral).version, 2) << "an integral number written with a fraction is an integer";
    // Valid JSON that is not an object and text that does not parse both end in the same fault
    // type, so a caller needs one handler.
    EXPECT_THROW(VeskMotionScore::decode("[1, 2]"), AssetJson::Fault);
    EXPECT_THROW(VeskMotionScore::decode("{"), AssetJson::Fault);
}

TEST(MotionScore, ExpressionCycleAndChannels) {
    VeskExpressionScore expression;
    expression.duration = 2;
    expression.legacyDuration = 4;
    expression.channels["y"] = {{0, 0}, {2, 10}};
    expression.channels["one"] = {{1, 3}};
    // The pair is the legacy motion's time and, while the expression plays, the expression's own
    // time. The expression takes the first 2 seconds of a 6 second cycle and the legacy clock
    // stands at 0 meanwhile.
    EXPECT_EQ(expression.phase(1), (std::pair<double, std::optional<double>>{0, 1}));
    EXPECT_EQ(expression.phase(2), (std::pair<double, std::optional<double>>{0, std::nullopt}));
    EXPECT_EQ(expression.phase(7), (std::pair<double, std::optional<double>>{0, 1}));
    // Negative time is clamped to the start, unlike VeskMotionScore::phase, which wraps it.
    EXPECT_EQ(expression.phase(-3), (std::pair<double, std::optional<double>>{0, 0}));
    // The legacy clock starts when the expression ends: 5 - 2 = 3.
    EXPECT_EQ(expression.phase(5).first, 3);
    EXPECT_EQ(expression.value("y", 1), 5);
    EXPECT_EQ(expression.value("y", -1), 0);
    EXPECT_EQ(expression.value("y", 9), 10);
    EXPECT_EQ(expression.value("one", 0), 3);
    EXPECT_EQ(expression.value("one", 5), 3);
    EXPECT_EQ(expression.value("none", 1, 7), 7);
    std::map<std::string, double> neutral{{"open", 1}, {"x", -40}, {"y", 10}};
    // The channel y is 5 at this time, yet the pose keeps the neutral 10: a channel without an eye
    // prefix does not reach it.
    EXPECT_EQ(expression.pose(true, 1, neutral), neutral);
    expression.channels["left.open"] = {{0, 0}, {2, 1}};
    EXPECT_EQ(expression.pose(true, 1, neutral).at("open"), 0.5);
    EXPECT_EQ(expression.pose(false, 1, neutral).at("open"), 1);
}

TEST(MotionScore, SheetFrameOfATime) {
    VeskPirouetteAtlas atlas;
    atlas.fps = 60;
    atlas.frameCount = 90;
    atlas.duration = 1.5;
    struct Case {
        double t;
        std::optional<std::int64_t> frame;
    } cases[] = {{7.9, std::nullopt}, {8, 0},     {9.0, 60},         {9.49, 89},          {9.495, 89},
                 {9.5, std::nullopt}, {16.2, 12}, {0, std::nullopt}, {NAN, std::nullopt}, {INFINITY, std::nullopt}};
    // Spins start at multiples of the interval 8, but not at 0, and last 1.5 seconds. At 9.495 the
    // position is 89.7 and stays in frame 89, the last one. For 16.2 floating point leaves
    // slightly less than 0.2 * 60 = 12, so plain truncation would give 11.
    for (const Case& c : cases) EXPECT_EQ(atlas.frameIndex(c.t, 8), c.frame) << c.t;
}

} // namespace
} // namespace notch

/*
 * Checks the motion maths of the cursor as plain functions, with no clock or window. The cases
 * build up from scalar curves, through arc paths addressed by fraction of length, to whole
 * trajectories from plan() and finish(), which carry position, heading, arrival and release.
 * Positions have y growing downwards, so a negative y lies above the chord. Exact comparisons mark
 * values that must be hit precisely, such as the end point and the resting heading; the tolerances
 * cover rounding or shape.
 */
#include "hands-executor/cursor/VeskCursorMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace hands::VeskCursorMotion {
namespace {

constexpr double pi = std::numbers::pi;

// wrap() brings an angle back by whole turns: 3π/2 less 2π is -π/2. bump() is zero at both ends
// and 1 at its given peak, so adding it to a curve leaves the ends alone. unit() of two equal
// points is the zero vector, not a division by zero.
TEST(VeskCursorMotion, ScalarFunctions) {
    EXPECT_NEAR(wrap(3 * pi / 2), -pi / 2, 1e-12);
    EXPECT_NEAR(wrap(-3 * pi / 2), pi / 2, 1e-12);
    EXPECT_NEAR(wrap(0.5), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(minJerk(0), 0);
    EXPECT_DOUBLE_EQ(minJerk(1), 1);
    EXPECT_DOUBLE_EQ(minJerk(0.5), 0.5);
    EXPECT_NEAR(bump(0.82, 0.82), 1, 1e-12);
    EXPECT_DOUBLE_EQ(bump(0, 0.82), 0);
    EXPECT_DOUBLE_EQ(bump(1, 0.82), 0);
    EXPECT_DOUBLE_EQ(flight(330), 100);
    EXPECT_DOUBLE_EQ(flight(600), 120);
    EXPECT_DOUBLE_EQ(flight(1100), 150);
    Point u = unit({1, 1}, {1, 1});
    EXPECT_EQ(u, (Point{0, 0}));
    u = unit({0, 0}, {3, 4});
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
}

// The argument is a fraction of the length and may leave [0, 1]: 1.2 on a 100-point path lands at
// x = 120. An overshooting progress value needs this, since it rises above 1 before coming back.
TEST(VeskCursorMotion, ArcPathContinuesStraightPastBothEnds) {
    ArcPath path = straight({0, 0}, {100, 0});
    EXPECT_NEAR(path.length, 100, 1e-9);
    Point beyond = path.at(1.2);
    EXPECT_NEAR(beyond.x, 120, 1e-6);
    EXPECT_NEAR(beyond.y, 0, 1e-9);
    Point behind = path.at(-0.1);
    EXPECT_NEAR(behind.x, -10, 1e-6);
    EXPECT_NEAR(behind.y, 0, 1e-9);
    EXPECT_NEAR(path.at(0.5).x, 50, 1e-6);
    // A path of no length gives its point at the clamped parameter.
    ArcPath still = straight({7, 8}, {7, 8});
    EXPECT_EQ(still.at(3), (Point{7, 8}));
}

// The table holds 257 entries, so 256 steps, with running length from 0 to the full length.
// Looking up by length instead of by curve parameter is what makes equal fractions cover equal
// distances; the 2% allowance is for chords being compared, not arcs.
TEST(VeskCursorMotion, ArcPathTableIsMonotoneByArcLength) {
    ArcPath path = cursorArcPath({0, 0}, {300, 100}, 0.3, 0.3, -0.16, 0.15);
    ASSERT_EQ(path.us.size(), 257u);
    ASSERT_EQ(path.ss.size(), 257u);
    EXPECT_EQ(path.ss.front(), 0);
    EXPECT_EQ(path.length, path.ss.back());
    // Equal fractions of length give equal chord steps along a gentle curve.
    Point a = path.at(0.25), b = path.at(0.5), c = path.at(0.75);
    double first = std::hypot(b.x - a.x, b.y - a.y), second = std::hypot(c.x - b.x, c.y - b.y);
    EXPECT_NEAR(first, second, 0.02 * first);
}

TEST(VeskCursorMotion, HorizontalFlightsBowUpwardsBothWays) {
    struct Case {
        Point from, to;
    };
    for (Case c : {Case{{0, 0}, {100, 0}}, Case{{100, 0}, {0, 0}}}) {
        // The bow is relative to the direction of travel, so its sign flips with the direction to
        // stay above the chord. Both ways must then give the same control heights.
        double size = c.to.x >= c.from.x ? -0.16 : 0.16;
        ArcPath path = cursorArcPath(c.from, c.to, 0.3, 0.3, size, 0.15);
        EXPECT_NEAR(path.c1.y, -11.4, 1e-9);
        EXPECT_NEAR(path.c2.y, -12.6, 1e-9);
        EXPECT_LT(path.at(0.5).y, 0);
    }
    // Through the sampler the same: the middle of the flight lies above the chord.
    for (Point to : {Point{400, 0}, Point{-400, 0}}) {
        auto samples = signatureArc({0, 0}, to, {to.x - 20, -20, 40, 40});
        EXPECT_LT(samples[samples.size() / 2].y, -1);
    }
}

// With no distance to cover there is still a flight of 0.1 s, but the waiting caller is let go at
// once. Release stays at 0 and does not go one frame negative, and a heading already at rest adds
// no tail.
TEST(VeskCursorMotion, FlightToItsOwnStartArrivesAtOnce) {
    Trajectory t = plan({50, 50}, rest, {50, 50}, {40, 40, 20, 20}, false);
    ASSERT_GE(t.samples.size(), 3u);
    EXPECT_EQ(t.arrival, 0);
    EXPECT_EQ(t.release(), 0);
    // 330 ms floor compressed to 100 ms.
    EXPECT_NEAR(t.samples.back().t, 0.1, 1e-12);
}

TEST(VeskCursorMotion, FlightDurations) {
    struct Case {
        Point to;
        Rect box;
        double seconds;
    };
    // 40 points to a 40-point box: F = 270, 330 ms, compressed to 100 ms.
    Case cases[] = {
        {{40, 0}, {20, -20, 40, 40}, 0.1},
        {{3000, 0}, {2990, -10, 20, 20}, 0.15},
    };
    for (const Case& c : cases) {
        Trajectory t = plan({0, 0}, rest, c.to, c.box, false);
        // The flight itself ends at the compressed time; the settle tail may follow.
        double lastMoving = 0;
        // Finds the last sample that is off the target; anything later is the settle tail, which
        // may turn the arrow but not move it.
        for (const auto& s : t.samples) {
            if (std::hypot(s.x - c.to.x, s.y - c.to.y) > 1e-9) lastMoving = s.t;
        }
        EXPECT_LE(lastMoving, c.seconds + 1e-9);
        bool hasEnd = false;
        // The compressed end must be a sample of its own, not just fall between two.
        for (const auto& s : t.samples) hasEnd = hasEnd || std::fabs(s.t - c.seconds) < 1e-12;
        EXPECT_TRUE(hasEnd);
        EXPECT_EQ(t.samples.back().heading, rest);
        EXPECT_GT(t.arrival, 0);
        EXPECT_LE(t.arrival, c.seconds + 1e-12);
        // Release comes one 60 Hz frame before arrival: an arrival at 0.1 s would release at about
        // 0.0833 s.
        EXPECT_NEAR(t.release(), t.arrival - 1.0 / 60, 1e-12);
    }
}

// The upper bound keeps the overshoot slight: a profile peak of 1.0062 over 100 points reaches
// 100.62. The last sample must equal the target exactly, with no leftover from the curve.
TEST(VeskCursorMotion, OvershootRunsPastTheTargetAndComesBack) {
    auto samples = signatureArc({0, 0}, {100, 0}, {90, -10, 20, 20});
    double furthest = 0;
    for (const auto& s : samples) furthest = std::fmax(furthest, s.x);
    EXPECT_GT(furthest, 100.2);
    EXPECT_LT(furthest, 101.5);
    EXPECT_EQ(samples.back().x, 100);
    EXPECT_EQ(samples.back().y, 0);
}

// At u = 0.82 the base curve is still rising, so the sum peaks later than the bump does, between
// 0.85 and 0.97. At u = 1 the bump is gone and the sum is back at 1.
TEST(VeskCursorMotion, OvershootProfilePeaksJustPastTheEnd) {
    struct Case {
        double height, peak, tolerance;
    };
    for (Case c : {Case{0.018, 1.0062, 0.0003}, Case{0.004, 1.0004, 0.0002}}) {
        double best = 0, at = 0;
        for (int i = 0; i <= 1000; ++i) {
            double u = i / 1000.0, v = minJerk(u) + c.height * bump(u, 0.82);
            if (v > best) best = v, at = u;
        }
        EXPECT_NEAR(best, c.peak, c.tolerance);
        EXPECT_GT(at, 0.85);
        EXPECT_LT(at, 0.97);
    }
}

// Sixteen samples 8 ms apart cover 0.12 s, and the box is left empty. The starting tilt of 0.5 rad
// shrinks steadily without crossing the resting heading. It is still above rest at the sixteenth
// sample, so the tail has to bring it there.
TEST(VeskCursorMotion, ReduceMotionGlidesStraightWithoutTilt) {
    Trajectory t = plan({0, 0}, rest + 0.5, {200, 100}, {}, true);
    ASSERT_GE(t.samples.size(), 16u);
    for (int j = 0; j < 16; ++j) EXPECT_NEAR(t.samples[j].t, 0.008 * j, 1e-12);
    EXPECT_EQ(t.samples[0].x, 0);
    EXPECT_EQ(t.samples[15].x, 200);
    EXPECT_EQ(t.samples[15].y, 100);
    for (int j = 1; j < 16; ++j) {
        EXPECT_NEAR(t.samples[j].y, t.samples[j].x / 2, 1e-6); // on the straight line
        EXPECT_LT(t.samples[j].heading - rest, t.samples[j - 1].heading - rest + 1e-12);
        EXPECT_GT(t.samples[j].heading - rest, 0);
    }
    EXPECT_EQ(t.samples.back().heading, rest);
}

// A tilt alone is enough to produce a tail. It adds at most 36 samples at 120 per second, 0.3 s in
// all, holds the position and ends exactly on the resting heading. An empty path is accepted and
// arrives at 0.
TEST(VeskCursorMotion, SettleTailFromATiltWithoutMotion) {
    std::vector<PathSample> still{{0, 5, 5}, {10, 5, 5}, {20, 5, 5}};
    Trajectory t = finish(still, rest + 1, {5, 5}, true);
    ASSERT_GT(t.samples.size(), 3u);
    EXPECT_LE(t.samples.size(), 3u + 36u);
    for (std::size_t i = 3; i < t.samples.size(); ++i) {
        EXPECT_NEAR(t.samples[i].t - t.samples[i - 1].t, 1.0 / 120, 1e-12);
        EXPECT_EQ(t.samples[i].x, 5);
    }
    EXPECT_EQ(t.samples.back().heading, rest);
    // A small tilt stops adding samples once it falls below 0.002 rad.
    Trajectory small = finish(still, rest + 0.01, {5, 5}, false);
    EXPECT_LT(small.samples.size(), 3u + 36u);
    EXPECT_GT(small.samples.size(), 3u);
    EXPECT_EQ(finish({}, rest, {0, 0}, true).arrival, 0);
}

// The seed normally lies 140 points up and left of the target, (500, 400) giving (360, 260), and
// is held 2 points inside the edges. For (5, 5) that clamp would leave it about 4 points from the
// target, so it goes 140 the other way, to (145, 145); for (10, 10) the clamped place is kept.
// Without bounds, or in ones too narrow for the far side, (2, 2) stands.
TEST(VeskCursorMotion, Seeds) {
    struct Case {
        Point target;
        std::optional<Rect> bounds;
        Point seed;
    };
    Case cases[] = {
        {{5, 5}, Rect{0, 0, 1440, 900}, {145, 145}},
        {{10, 10}, Rect{0, 0, 1440, 900}, {2, 2}},
        {{500, 400}, Rect{0, 0, 1440, 900}, {360, 260}},
        {{1439, 5}, Rect{0, 0, 1440, 900}, {1299, 2}},
        {{5, 5}, std::nullopt, {2, 2}},
        {{5, 5}, Rect{0, 0, 4, 900}, {2, 2}},
        {{300, 300}, std::nullopt, {160, 160}},
    };
    for (const Case& c : cases) {
        Point s = seed(c.target, c.bounds);
        EXPECT_EQ(s, c.seed) << c.target.x << "," << c.target.y;
    }
}

// anchor() and tip() undo each other for the same heading. At rest the 16 points split evenly over
// both axes, about 11.31 each.
TEST(VeskCursorMotion, TipAndAnchorAreSixteenPointsApart) {
    Point a = anchor({10, 10}, rest);
    EXPECT_NEAR(a.x, 10 + 16 / std::sqrt(2.0), 1e-12);
    Point back = tip(a, rest);
    EXPECT_NEAR(back.x, 10, 1e-12);
    EXPECT_NEAR(back.y, 10, 1e-12);
}

TEST(VeskCursorMotion, SampleInterpolatesAndHeadingTakesTheShorterArc) {
    Trajectory t;
    // The two headings are 0.2 rad apart across the ±π seam. A plain average would give 0,
    // pointing the opposite way; the shorter arc passes through π, whose sign may come out either
    // way, hence the fabs.
    t.samples = {{0, 0, 0, pi - 0.1}, {1, 10, 20, -pi + 0.1}};
    Sample mid = t.sample(0.5);
    EXPECT_EQ(mid.t, 0.5);
    EXPECT_DOUBLE_EQ(mid.x, 5);
    EXPECT_DOUBLE_EQ(mid.y, 10);
    EXPECT_NEAR(std::fabs(wrap(mid.heading)), pi, 1e-9);
    // Times outside the range hold the nearest end sample. An empty trajectory echoes the time
    // asked for, with the resting heading.
    EXPECT_EQ(t.sample(-1).x, 0);
    EXPECT_EQ(t.sample(2).x, 10);
    Trajectory none;
    Sample s = none.sample(3);
    EXPECT_EQ(s.t, 3);
    EXPECT_EQ(s.heading, rest);
    platform::Point v = t.velocity(0.5);
    EXPECT_NEAR(v.x, 10, 1e-9);
    EXPECT_NEAR(v.y, 20, 1e-9);
    // Just 9 ms past the last sample the velocity must already be exactly zero, with no trace of
    // the motion before it.
    EXPECT_EQ(t.velocity(1.009), (platform::Point{0, 0}));
    EXPECT_EQ(none.velocity(0.009), (platform::Point{0, 0}));
}

} // namespace
} // namespace hands::VeskCursorMotion

/*
 * Checks swallowPose, which turns a time from 0 to 1, the lifted shape and the current shape into
 * the pose for one frame. The time falls into phases: a squash up to 0.1, a release up to 0.34,
 * the swallow up to 0.5, a rest up to 0.8 and then the settle. A phase sets only its own channels:
 * an absent opacity or a kept bulge leaves the earlier value, and untouched parts of the shape
 * come from the current one.
 */
#include "notch-surface/lab/SwallowPhases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace notch {
namespace {

using Bulge = SwallowPose::Bulge;

// A shape lifted to x 100, width 200, height 300; the previous frame left `current`.
const Surface::Shape lifted{100, 200, 300, 6, 10};

TEST(SwallowPhases, EachPhaseMovesItsChannelsFromItsFirstFrame) {
    const Surface::Shape current{90, 210, 280, 6, 10};
    struct Case {
        double t;
        double x, w, h;
        std::optional<double> alpha;
        Bulge bulge;
        double bulgeX, bulgeAmp;
    };
    // Time 0.42 is halfway through the swallow, (0.42 - 0.34) / 0.16 = 0.5, yet the squeeze there
    // is sin(0.7 pi), about 0.81. Width becomes 200 * (1 - 0.08 * 0.81) = 187 and x 106.5, so the
    // centre, where the bulge then is, stays at 200.
    const double swallowS = std::sin(0.7 * std::numbers::pi);
    // Times such as 0.3399999 test the last moment of a phase and 0.34 the first of the next, so a
    // boundary that moves is noticed.
    for (const Case& c : {
             Case{0, 100, 200, 300, std::nullopt, Bulge::keep, 0, 0},
             // The squash peaks as the release takes over where it stands.
             Case{0.0999999, 96, 208, 294, std::nullopt, Bulge::keep, 0, 0},
             Case{0.1, 96, 208, 294, 1.0, Bulge::keep, 0, 0},
             Case{0.2, 100, 200, 300, 1 - 0.1 / 0.17, Bulge::keep, 0, 0},
             Case{0.3399999, 100, 200, 300, 0.0, Bulge::keep, 0, 0},
             // The swallow starts narrow-less, its bulge at 15 % of the width, flat.
             Case{0.34, 100, 200, 280, std::nullopt, Bulge::set, 130, 0},
             Case{0.42, 100 + 8 * swallowS, 200 * (1 - 0.08 * swallowS), 280, std::nullopt, Bulge::set,
                  100 + 8 * swallowS + 0.5 * 200 * (1 - 0.08 * swallowS), 24},
             Case{0.5, 100, 200, 300, std::nullopt, Bulge::clear, 0, 0},
             Case{0.7999999, 100, 200, 300, std::nullopt, Bulge::clear, 0, 0},
             // The settle keeps x and width and brings the height down by the lift.
             Case{0.8, 90, 210, 300, std::nullopt, Bulge::keep, 0, 0},
             Case{0.87, 90, 210, 300 - 76 * (1 - std::pow(0.5, 3)), std::nullopt, Bulge::keep, 0, 0},
             Case{0.96, 90, 210, 224, std::nullopt, Bulge::keep, 0, 0},
             Case{0.9625, 90, 210, 225, std::nullopt, Bulge::keep, 0, 0},
         }) {
        SwallowPose pose = swallowPose(c.t, lifted, current);
        EXPECT_NEAR(pose.target[0], c.x, 1e-3) << c.t;
        EXPECT_NEAR(pose.target[1], c.w, 1e-3) << c.t;
        EXPECT_NEAR(pose.target[2], c.h, 1e-3) << c.t;
        // The last two entries pass through from the current shape in each phase.
        EXPECT_EQ(pose.target[3], current[3]) << c.t;
        EXPECT_EQ(pose.target[4], current[4]) << c.t;
        ASSERT_EQ(pose.contentAlpha.has_value(), c.alpha.has_value()) << c.t;
        if (c.alpha) {
            EXPECT_NEAR(*pose.contentAlpha, *c.alpha, 1e-3) << c.t;
        }
        EXPECT_EQ(pose.bulge, c.bulge) << c.t;
        if (c.bulge == Bulge::set) {
            EXPECT_NEAR(pose.bulgeX, c.bulgeX, 1e-3) << c.t;
            EXPECT_NEAR(pose.bulgeAmp, c.bulgeAmp, 1e-3) << c.t;
        }
    }
}

TEST(SwallowPhases, TheFramesOfTheStripRestThenSettleOnePointAboveTheOldHeight) {
    Surface::Shape target = lifted;
    for (int i = 0; i < 80; ++i) {
        // Each frame's target is the next frame's current shape, as in a running animation.
        target = swallowPose(i / 80.0, lifted, target).target;
        // Frames 40 to 63 are times 0.5 to 0.7875, the rest phase.
        if (i >= 40 && i <= 63) {
            EXPECT_EQ(target[2], 300) << i;
        }
        if (i >= 77) {
            EXPECT_DOUBLE_EQ(target[2], 225) << i;
        }
    }
    // Frame 76 is time 0.95 and reaches 300 - 76 = 224; frame 77, at 0.9625, goes back up to 225
    // and stays.
    EXPECT_DOUBLE_EQ(swallowPose(76 / 80.0, lifted, target).target[2], 224);
    EXPECT_EQ(target[0], 100);
    EXPECT_EQ(target[1], 200);
}

} // namespace
} // namespace notch

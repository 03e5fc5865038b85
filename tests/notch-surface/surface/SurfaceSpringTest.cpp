/*
 * Checks the motion of the surface, from the spring formula up to what each frame draws.
 * springStep() is compared with its closed form. The fixture then puts the surface's spring in a
 * chosen state, or starts a move with a view message, and advances it by loop time, by a single
 * tick or by an explicit step. Reports are collected through the process-wide emit tap, which the
 * fixture sets and clears. The last tests ask the static rules for clip height, companion curve
 * and face frame directly.
 */
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/NotchShape.h"
#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace notch {
namespace {

using Shape = Surface::Shape;

TEST(SpringStep, EachRegimeFollowsItsClosedForm) {
    const double dt = 0.05;
    // Under-damped (the shape's own curve): overshoots the target on the way.
    auto under = springStep({10, 0}, 0.2, {366, 24.7});
    // With stiffness 366 and damping 24.7 the first crossing comes at about 0.16 s, and at 0.2 s x
    // is near -0.67, so the overshoot is plainly visible here.
    EXPECT_LT(under.x, 0);
    // Critical damping (reduced motion): x = (x0 + (v0 + h x0) dt) e^(-h dt).
    const double k = 366, c = 2 * std::sqrt(k), h = c / 2;
    auto critical = springStep({10, 3}, dt, {k, c});
    EXPECT_NEAR(critical.x, (10 + (3 + h * 10) * dt) * std::exp(-h * dt), 1e-9);
    // The velocity is the time derivative of the position formula above, so the two results must
    // agree with each other as well as with the closed form.
    EXPECT_NEAR(critical.v, (3 - h * (3 + h * 10) * dt) * std::exp(-h * dt), 1e-9);
    // Over-damped: never crosses the target from rest.
    for (double t = 0.01; t < 2; t += 0.1) EXPECT_GT(springStep({10, 0}, t, {100, 60}).x, 0);
    // Stepping twice by dt is stepping once by 2 dt.
    for (CompanionMotion::Curve curve : {CompanionMotion::Curve{366, 24.7}, {k, c}, {100, 60}}) {
        // Holds for all three regimes, so the path does not depend on how the time is cut into
        // frames. An approximate integrator would drift apart here.
        auto twice = springStep(springStep({10, 3}, dt, curve), dt, curve);
        auto once = springStep({10, 3}, 2 * dt, curve);
        EXPECT_NEAR(twice.x, once.x, 1e-9);
        EXPECT_NEAR(twice.v, once.v, 1e-9);
    }
    // Zero or negative time returns the state untouched, so a spring is never run backwards.
    for (double none : {0.0, -1.0}) {
        auto still = springStep({10, 3}, none, {366, 24.7});
        EXPECT_EQ(still.x, 10);
        EXPECT_EQ(still.v, 3);
    }
}

class SpringFixture : public ::testing::Test {
protected:
    // The rig is already built when this body runs, so anything sent during construction is not
    // recorded.
    SpringFixture() {
        emitTap = [this](const platform::Json& object) { sent.push_back(object); };
    }
    // Members are destroyed in reverse order, so sent goes before the rig. Clearing the tap first
    // keeps a report made during teardown from reaching a vector that no longer exists.
    ~SpringFixture() override { emitTap = nullptr; }

    void view(const char* state, int seq, const char* turn = "t1") {
        surface.handle(platform::Json::parse(std::string(R"({"t":"view","epoch":3,"turnId":")") + turn + R"(","seq":)" +
                                             std::to_string(seq) + R"(,"state":")" + state + R"(","payload":{}})"));
    }

    // Puts the spring at `cur` moving at `vel` toward `target`, its driver running.
    void stand(Shape cur, Shape target, Shape vel) {
        // Written past the layout, so the target need not match any state. The driver starts last,
        // once all three values are in place.
        auto& spring = SurfaceLabAccess::spring(surface);
        spring.cur = cur;
        spring.target = target;
        spring.vel = vel;
        surface.startSpring();
    }

    std::vector<platform::Json> settledReports() const {
        std::vector<platform::Json> out;
        for (const auto& object : sent) {
            // The default covers messages without a t, which are skipped instead of raising an
            // error.
            if (object.value("t", "") == "heightSettled") out.push_back(object);
        }
        return out;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    std::vector<platform::Json> sent;
};

TEST_F(SpringFixture, ALateTickMovesOneThirtiethOfASecond) {
    testing::SurfaceRig other;
    stand({0, 0, 0, 6, 10}, {0, 200, 40, 6, 10}, {});
    auto& otherSpring = SurfaceLabAccess::spring(other.surface);
    otherSpring.cur = {0, 0, 0, 6, 10};
    otherSpring.target = {0, 200, 40, 6, 10};
    otherSpring.vel = {};

    // Only the clock is moved, and the tick is then made by hand, so it finds 0.2 s gone by. That
    // is six times the 1/30 s it may use, and the second surface takes exactly that capped step.
    rig.clock.advance(0.2);
    surface.tickSpring();
    other.surface.stepSpring(1.0 / 30.0);
    EXPECT_EQ(surface.spring().cur, other.surface.spring().cur);
    EXPECT_EQ(surface.spring().vel, other.surface.spring().vel);
}

TEST_F(SpringFixture, RestNeedsBothDistanceAndSpeedWithinBounds) {
    struct Case {
        double offset;
        double speed;
        bool rests;
    };
    // Both bounds are inclusive: 0.5 points at 4 points per second rests. The other rows each
    // break just one bound, by speed in the first and last and by distance in the third.
    for (const Case& c : {Case{0.4, 5, false}, Case{0.5, 4, true}, Case{0.6, 0, false}, Case{0, 4.5, false}}) {
        SCOPED_TRACE(std::to_string(c.offset) + " pt at " + std::to_string(c.speed) + " pt/s");
        stand({0, 100, 30 + c.offset, 6, 10}, {0, 100, 30, 6, 10}, {0, 0, c.speed, 0, 0});
        surface.stepSpring(0); // no time passes: only the rest test runs
        EXPECT_EQ(surface.springRunning(), !c.rests);
        if (c.rests) {
            // Coming to rest lands exactly on the target with zero velocity, so the remaining half
            // point does not stay in the drawn shape.
            EXPECT_EQ(surface.spring().cur, surface.spring().target);
            EXPECT_EQ(surface.spring().vel, (Shape{0, 0, 0, 0, 0}));
        }
        // Rows that do not rest leave the driver running, so it is stopped before the next row.
        surface.stopSpringDriver();
    }
}

TEST_F(SpringFixture, ContentFadesInBelowItsThreshold) {
    struct Case {
        double startDist;
        double remaining;
        bool fades;
    };
    // For a start distance of 10 the line lies between 5.9 and 6.1, and for 100 between 44 and 46.
    // It is therefore not one fixed share of the distance: short moves fade in relatively earlier.
    for (const Case& c : {Case{10, 5.9, true}, Case{10, 6.1, false}, Case{100, 44, true}, Case{100, 46, false}}) {
        SCOPED_TRACE(std::to_string(c.startDist) + " / " + std::to_string(c.remaining));
        SurfaceLabAccess::view(surface).inlineAlpha = 0;
        SurfaceLabAccess::spring(surface).springStartDist = c.startDist;
        SurfaceLabAccess::spring(surface).springCurve = {1, 2}; // slow enough to stay on its side of the line
        stand({0, 100, 30 + c.remaining, 6, 10}, {0, 100, 30, 6, 10}, {});
        // At this stiffness 0.06 s takes off only about 0.2 percent, so 6.1 becomes roughly 6.09
        // and stays above the line.
        surface.stepSpring(0.06);
        double alpha = surface.view().inlineAlpha;
        if (c.fades) {
            EXPECT_NEAR(alpha, 0.25, 1e-9); // 0.06 s of a 0.24 s fade
        } else {
            EXPECT_EQ(alpha, 0);
        }
        surface.stopSpringDriver();
    }
}

TEST_F(SpringFixture, EveryFrameDrawsTheSpringAndEveryMoveEndsAtItsTarget) {
    rig.surface.handle(platform::Json::parse(R"({"t":"geometry","notchHeight":37})"));
    const std::vector<std::string> states = {"hint", "listening", "reply"};
    int seq = 0;
    for (const auto& state : states) {
        SCOPED_TRACE(state);
        view(state.c_str(), ++seq);
        // Asserted, because the loop below would otherwise run no frame and check nothing.
        ASSERT_TRUE(surface.springRunning());
        int frames = 0;
        // The limit of 600 frames is ten seconds of motion, so a spring that never settles fails
        // the test instead of hanging it.
        while (surface.springRunning() && frames < 600) {
            rig.advance(1.0 / 60.0);
            ++frames;
            const auto& cur = surface.spring().cur;
            const auto& bar = surface.view().currentBar;
            // The drawn bar cuts width and height off at zero, since an under-damped spring can
            // swing past a small target. The spring's own values are left uncut.
            ASSERT_EQ(bar, (platform::Rect{cur[0], 0, std::max(cur[1], 0.0), std::max(cur[2], 0.0)}));
            EXPECT_EQ(surface.content().frame().height, Surface::contentClipHeight(cur[2], surface.view().bounds().height));
            // The outline carries the flare and bottom radii of this frame too.
            auto expected = notchShapePath(bar, std::max(cur[3], 0.0), std::max(cur[4], 0.0));
            // The outlines are compared by bounds and number of elements, not point by point.
            ASSERT_EQ(surface.view().shapePath.bounds(), expected.bounds());
            ASSERT_EQ(surface.view().shapePath.elements().size(), expected.elements().size());
        }
        // At the end the spring has stopped on the layout's own shape, the content is fully opaque
        // and the clip used during the move is off.
        EXPECT_FALSE(surface.springRunning());
        EXPECT_EQ(surface.spring().cur, surface.spring().target);
        EXPECT_EQ(surface.spring().target, Surface::shapeOf(surface.snapshot().layout));
        EXPECT_EQ(surface.view().inlineAlpha, 1);
        EXPECT_FALSE(surface.pointer().contentClip);
    }
    auto reports = settledReports();
    // One report for each of the three moves, asserted first because the lines below index into
    // the list.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]["h"], 37);
    EXPECT_EQ(reports[1]["h"], 71);
    EXPECT_EQ(reports[2]["turnId"], "t1");
}

TEST_F(SpringFixture, AMoveIsReportedOnceAndNeverWhenDormant) {
    view("hint", 1);
    rig.advance(2);
    // The move has already been reported, so asking again must send nothing.
    surface.emitSettledIfNeeded();
    EXPECT_EQ(settledReports().size(), 1u);
    surface.handle(platform::Json::parse(R"({"t":"collapse"})"));
    rig.advance(2);
    EXPECT_EQ(settledReports().size(), 1u);
    EXPECT_TRUE(surface.spring().settledEmitted); // set though nothing was sent
}

TEST_F(SpringFixture, RestOnAPhysicalNotchHidesTheClassicSurfaceAndTheIslandStays) {
    view("hint", 1);
    rig.advance(2);
    EXPECT_EQ(surface.view().surfaceAlpha, 1);
    surface.handle(platform::Json::parse(R"({"t":"collapse"})"));
    rig.advance(2);
    // At rest on a physical notch the window also lets the mouse through, so an invisible surface
    // does not take clicks.
    EXPECT_EQ(surface.view().surfaceAlpha, 0);
    EXPECT_TRUE(surface.window().ignoresMouseEvents());

    // Turning the notch into an island brings the surface back at once, with no new view and no
    // time passing.
    surface.handle(platform::Json::parse(R"({"t":"geometry","notchHeight":37,"virtual":true})"));
    EXPECT_EQ(surface.view().surfaceAlpha, 1);
}

TEST_F(SpringFixture, ANarrowBarPushesAnEmptyOutline) {
    stand({0, 100, 30, 6, 10}, {0, 0, 30, 6, 10}, {});
    // Goes straight to the target, whose width is 0, so the path pushed is the one for a bar too
    // narrow to outline.
    surface.jumpToTarget();
    EXPECT_TRUE(surface.view().shapePath.isEmpty());
}

TEST(ContentClip, HeightIsTheBarWithinTheView) {
    // A bar height below zero gives 0 and one beyond the view gives the view's height; anything
    // between passes unchanged.
    EXPECT_EQ(Surface::contentClipHeight(-3, 500), 0);
    EXPECT_EQ(Surface::contentClipHeight(37.5, 500), 37.5);
    EXPECT_EQ(Surface::contentClipHeight(800, 500), 500);
}

TEST(CompanionCurve, EachChangeOfShapeTakesItsCurve) {
    using enum CompanionDrawn;
    CompanionMotion motion;
    struct Case {
        std::optional<CompanionDrawn> from, to;
        CompanionMotion::Curve curve;
    };
    // The state being left matters as much as the one entered. Hover is reached on the hover curve
    // from rest or status but on morph from panel, and live takes its own curve unless it was live
    // already. Hidden uses the hide curve both when entered and when left for rest.
    const Case cases[] = {
        {hidden, rest, motion.hide},
        {live, hidden, motion.hide},
        {hover, rest, motion.hover},
        {hover, status, motion.hover},
        {std::nullopt, rest, motion.morph},
        {live, status, motion.morph},
        {rest, hover, motion.hover},
        {status, hover, motion.hover},
        {panel, hover, motion.morph},
        {live, live, motion.morph},
        {rest, live, motion.on},
        {std::nullopt, live, motion.on},
        {rest, ptt, motion.morph},
        {live, panel, motion.morph},
        {rest, std::nullopt, motion.morph},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::companionCurve(c.from, c.to, motion, false), c.curve);
    auto calm = Surface::companionCurve(rest, live, motion, true);
    EXPECT_EQ(calm.k, motion.on.k);
    // Reduced motion keeps the stiffness and raises the damping to the critical 2√k, so the same
    // change arrives without overshoot.
    EXPECT_DOUBLE_EQ(calm.c, 2 * std::sqrt(motion.on.k));
}

TEST(CompanionFaceFrame, FoldsTowardTheNotchAtTwoFifthsTheSize) {
    platform::Rect face{600, 4, 30, 20};
    platform::Rect notch{656, 0, 200, 32};
    // Unfolded, the frame is the face grown by 9 on every side: 600 - 9 = 591, 4 - 9 = -5, 30 + 18
    // = 48 and 20 + 18 = 38.
    EXPECT_EQ(Surface::companionFaceFrame(face, notch, 0), (platform::Rect{591, -5, 48, 38}));
    // Folded: 12 by 8 centred at notch x + 15 + 6 and the face's own mid y, grown by 9.
    EXPECT_EQ(Surface::companionFaceFrame(face, notch, 1), (platform::Rect{677 - 6 - 9, 14 - 4 - 9, 30, 26}));
    // Progress beyond 1 is held at 1, so an overshooting value cannot fold the face any further.
    EXPECT_EQ(Surface::companionFaceFrame(face, notch, 3), Surface::companionFaceFrame(face, notch, 1));
}

} // namespace
} // namespace notch

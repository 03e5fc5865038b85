/*
 * Feeds a Surface JSON messages and checks how each view change moves its spring-driven shape and
 * treats the content on it. The fixture sends the geometry first, then a test sends view, config
 * or magnet messages, lets the spring settle and reads the state back. Some tests reach into
 * private state through SurfaceLabAccess to set up a drawn shape or a drag directly.
 */
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace notch {
namespace {

using platform::Json;

class RelayoutFixture : public ::testing::Test {
protected:
    RelayoutFixture() { send(R"({"t":"geometry","displayId":1,"notchHeight":37})"); }

    void send(const std::string& line) { surface.handle(Json::parse(line)); }
    // The payload is pasted in as raw text, so it has to be valid JSON, while state and turn are
    // quoted but not escaped. The pre-increment gives the first view seq 1 and each later one a
    // higher number.
    void view(const char* state, const char* turn = "t1", const std::string& payload = "{}") {
        send(std::string(R"({"t":"view","epoch":3,"turnId":")") + turn + R"(","seq":)" + std::to_string(++seq) + R"(,"state":")" +
             state + R"(","payload":)" + payload + "}");
    }
    void settle() { surface.settleSpring(2000); }

    testing::SurfaceRig rig;
    // Bound to a member of rig, so rig has to stay declared above it.
    Surface& surface = rig.surface;
    int seq = 0;
};

TEST_F(RelayoutFixture, ALargeMoveBlanksTheContentUntilTheSpringBringsItBack) {
    view("hint");
    settle();
    view("listening");
    EXPECT_TRUE(surface.springRunning());
    EXPECT_EQ(surface.view().inlineAlpha, 0);
    EXPECT_EQ(surface.content().alphaValue(), 0);
    EXPECT_FALSE(surface.pointer().contentClip);
    settle();
    EXPECT_EQ(surface.view().inlineAlpha, 1);
    EXPECT_EQ(surface.content().alphaValue(), 1);
}

TEST_F(RelayoutFixture, AnUnchangedShapeLeavesTheContentAlone) {
    view("listening");
    settle();
    view("listening");
    EXPECT_EQ(surface.view().inlineAlpha, 1);
    EXPECT_FALSE(surface.spring().settledEmitted); // the next rest reports again
}

TEST_F(RelayoutFixture, ThinkingToThinkingKeepsTheContentClippedToTheMovingShape) {
    view("thinking", "t1", R"({"workingLine":"a"})");
    settle();
    auto& spring = SurfaceLabAccess::spring(surface);
    spring.cur[2] += 30; // the drawn shape stands well away from the coming target
    view("thinking", "t1", R"({"workingLine":"a much longer working line than before"})");
    EXPECT_EQ(surface.view().inlineAlpha, 1);
    EXPECT_TRUE(surface.pointer().contentClip);
    settle();
    EXPECT_FALSE(surface.pointer().contentClip);
}

TEST_F(RelayoutFixture, ReducedMotionJumpsInTheClassicDesignAndSpringsCriticallyInTheCompanion) {
    send(R"({"t":"config","tokens":{"reducedMotion":true}})");
    view("hint");
    EXPECT_FALSE(surface.springRunning());
    EXPECT_EQ(surface.spring().cur, Surface::shapeOf(surface.snapshot().layout));

    send(R"({"t":"config","tokens":{"design":"companion","reducedMotion":true}})");
    view("listening");
    EXPECT_TRUE(surface.springRunning());
    const auto& curve = surface.spring().springCurve;
    // Critical damping for a unit mass: with k = 100, c would have to be 20.
    EXPECT_DOUBLE_EQ(curve.c, 2 * std::sqrt(curve.k));
}

TEST_F(RelayoutFixture, TheMagnetShapesTheRestUnlessAFileDragHovers) {
    send(R"({"t":"magnet","on":true})");
    EXPECT_EQ(surface.spring().target, Surface::magnetShape(surface.snapshot().layout.notch));
    EXPECT_EQ(surface.view().surfaceAlpha, 1);
    settle();
    EXPECT_EQ(surface.view().surfaceAlpha, 1); // the magnet keeps the rest painted

    SurfaceLabAccess::assets(surface).dropActive = true;
    // The flag was set directly, without a message, so the layout has to be run by hand before the
    // target can change.
    surface.relayout(true, false, std::nullopt, false, false);
    EXPECT_EQ(surface.spring().target, Surface::shapeOf(surface.snapshot().layout));
}

TEST_F(RelayoutFixture, ANewMoveRetargetsARunningSpring) {
    view("hint");
    rig.advance(0.05);
    auto cur = surface.spring().cur;
    auto vel = surface.spring().vel;
    view("listening");
    // Position and speed have to match exactly: the new view swaps the target and the spring
    // carries on without a jump or a stop.
    EXPECT_EQ(surface.spring().cur, cur);
    EXPECT_EQ(surface.spring().vel, vel);
    EXPECT_EQ(surface.spring().target, Surface::shapeOf(surface.snapshot().layout));
    settle();
    EXPECT_EQ(surface.spring().cur, surface.spring().target);
}

} // namespace
} // namespace notch

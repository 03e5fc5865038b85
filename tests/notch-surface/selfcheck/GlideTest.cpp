// The glide stepper at its edges: a surface with no compose row, one already at
// rest, and a wrap that rides to rest.
#include "notch-surface/selfcheck/Glide.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/RunMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace notch::selfcheck {
namespace {

// The run mode is global. Setting it in the constructor and putting it back in the destructor
// restores it even when an ASSERT leaves a test body early.
class Glide : public ::testing::Test {
protected:
    Glide() { runMode = RunMode::selftest; }
    ~Glide() override { runMode = RunMode::normal; }

    // A ride surface showing `payload`, jumped to rest.
    std::unique_ptr<Surface> shown(const std::string& turn, const platform::Json& payload) {
        auto surface = rideSurface(frame);
        push(*surface, seq, turn, payload);
        surface->jumpToTarget();
        return surface;
    }

    // Held by the fixture, so it outlives the surfaces that a test body builds from it.
    Frame frame;
    int seq = 0;
};

// These are the values of a run that measured nothing. The alpha starts at 1 because it tracks a
// minimum, while the errors start at 0. The frame count is left out, since an unmeasured surface
// may still be stepped.
void expectStartValues(const GlideRun& run) {
    EXPECT_EQ(run.edgeErrPt, 0);
    EXPECT_EQ(run.lineOneErrPt, 0);
    EXPECT_EQ(run.textScrollPt, 0);
    EXPECT_EQ(run.cropPt, 0);
    EXPECT_EQ(run.minAlpha, 1.0);
    EXPECT_EQ(run.discSnapPt, 0);
    EXPECT_EQ(run.fillErrPt, 0);
    EXPECT_FALSE(run.rode);
}

TEST_F(Glide, ASurfaceWithoutAComposeRowIsSteppedUnmeasured) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "nr", {{"replyText", "No row under this one."}, {"typeRow", false}});
    ASSERT_FALSE(surface->snapshot().layout.has("typeField"));
    // Read before the glide, which steps the springs to rest; afterwards it would be false either
    // way.
    const bool moving = surface->springLive();
    const GlideRun run = glide(*surface, 600);
    expectStartValues(run);
    EXPECT_EQ(run.frames > 0, moving);
    EXPECT_FALSE(surface->springLive());
}

TEST_F(Glide, ASurfaceAtRestIsMeasuredOnceWithoutADiscSample) {
    auto surface = shown("rs", streamingPayload());
    ASSERT_NE(surface->composeView(), nullptr);
    // Zero frames does not mean no measurement: the row is still read once where it stands, which
    // is why the edge error is held to a bound. The disc value stays 0.
    const GlideRun run = glide(*surface, 600);
    EXPECT_EQ(run.frames, 0);
    EXPECT_EQ(run.discSnapPt, 0);
    EXPECT_FALSE(run.rode) << "no height ride was set";
    EXPECT_LT(run.edgeErrPt, 0.01);
}

TEST_F(Glide, AWrapRidesTheRowToRest) {
    auto surface = shown("gw", streamingPayload());
    surface->composeField()->setString(
        "Can you move my 3pm with Priya to Thursday morning, and tell her that the board prep ran long");
    // The text is too long for one line, so the sync has a new row height to report. Without that
    // change there would be no ride, and the checks below would have nothing to measure.
    ASSERT_TRUE(surface->performComposeRowSync());
    const GlideRun run = glide(*surface, 600);
    EXPECT_TRUE(run.rode);
    EXPECT_GT(run.frames, 0);
    // Stopping short of the 600 handed in shows that the row came to rest, not that the steps ran
    // out.
    EXPECT_LT(run.frames, 600);
    EXPECT_LT(run.edgeErrPt, 0.01);
    EXPECT_LE(run.cropPt, 0);
    EXPECT_FALSE(surface->springLive());
    EXPECT_TRUE(surface->rides().rides.empty());
}

} // namespace
} // namespace notch::selfcheck

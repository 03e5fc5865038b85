// Symbols painted into the surface's drawings, and the blocks the surface runs
// later on a surface it holds weakly.
#include "tests/notch-surface/surface/EditorsTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"

namespace notch {
namespace {

using platform::Json;
using testing::RunAs;

// Paints symbols into a small bitmap and inspects the pixels, then checks work that runs later
// than the call that asked for it. The painting tests compare whole bitmaps or the box around the
// ink. The deferred tests destroy or change a surface while its work still waits in the run loop,
// then let the loop go on.
platform::Bitmap painted(const std::string& name, const platform::Rect& rect, const platform::Color& color, double shiftX = 0) {
    platform::Bitmap bitmap(48, 48);
    platform::GraphicsContext context(bitmap);
    // The shift moves a rectangle with negative coordinates onto the bitmap, where its pixels can
    // be compared.
    context.translate(shiftX, 0);
    Surface::paintSymbol(context, name, rect, color);
    return bitmap;
}

// Both bitmaps must have the same size, since b is read at a's coordinates. Those from painted()
// are 48 by 48.
bool samePixels(const platform::Bitmap& a, const platform::Bitmap& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
        }
    }
    return true;
}

// The box around every painted pixel: {minX, minY, maxX, maxY}, or none.
std::optional<std::array<int, 4>> paintedBox(const platform::Bitmap& bitmap) {
    std::optional<std::array<int, 4>> box;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            // Faint edge pixels count as painted too, so the box is the widest reach of the ink.
            if (bitmap.pixel(x, y).alpha == 0) continue;
            if (!box) box = std::array<int, 4>{x, y, x, y};
            (*box)[0] = std::min((*box)[0], x);
            (*box)[1] = std::min((*box)[1], y);
            (*box)[2] = std::max((*box)[2], x);
            (*box)[3] = std::max((*box)[3], y);
        }
    }
    return box;
}

TEST(SymbolPainting, AnUnknownNameDrawsNothing) {
    EXPECT_FALSE(paintedBox(painted("no.such.symbol", {10, 10, 20, 20}, platform::Color::white())));
}

TEST(SymbolPainting, TheSymbolTakesTheColourWithinItsFourteenPointBox) {
    const auto teal = platform::Color::rgb(0, 0.5, 0.5);
    auto bitmap = painted("mic", {10, 10, 20, 20}, teal);
    auto box = paintedBox(bitmap);
    ASSERT_TRUE(box);
    // Centred: the 14 pt box starts at 13, 13.
    EXPECT_GE((*box)[0], 13);
    EXPECT_GE((*box)[1], 13);
    EXPECT_LE((*box)[2], 26);
    EXPECT_LE((*box)[3], 26);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            auto p = bitmap.pixel(x, y);
            // Pixels less than half covered are skipped, because the colour of a thin edge is too
            // coarse for the 0.02 tolerance.
            if (p.alpha < 0.5) continue;
            EXPECT_NEAR(p.red, 0, 0.02);
            EXPECT_NEAR(p.green, 0.5, 0.02);
            EXPECT_NEAR(p.blue, 0.5, 0.02);
        }
    }
}

TEST(SymbolPainting, AHalfPointCentreRoundsAwayFromZero) {
    const auto ink = platform::Color::white();
    // Centre 17.5: origin 10.5 goes to 11, the origin of a rectangle centred on 18.
    EXPECT_TRUE(samePixels(painted("xmark", {10, 10, 15, 14}, ink), painted("xmark", {11, 10, 14, 14}, ink)));
    // The second rectangle is centred on 17, which puts the origin at 10. Equal pixels here would
    // mean that 10.5 had been rounded down.
    EXPECT_FALSE(samePixels(painted("xmark", {10, 10, 15, 14}, ink), painted("xmark", {10, 10, 14, 14}, ink)));
    // Centre -22.5: origin -29.5 goes to -30, not -29.
    EXPECT_TRUE(samePixels(painted("xmark", {-30, 10, 15, 14}, ink, 40), painted("xmark", {-30, 10, 14, 14}, ink, 40)));
}

class DeferredBlocks : public testing::EditorsFixture {};

TEST_F(DeferredBlocks, ALocalQueuedExpiryThatRunsAfterTheSurfaceIsGoneChangesNothing) {
    auto other = std::make_unique<Surface>(rig.loop, rig.app, rig.menuBar);
    SurfaceLabAccess::snapshot(*other).state = SurfaceState::thinking;
    // The call must succeed, or no expiry would be waiting when the surface goes.
    ASSERT_TRUE(other->paintQueuedSubmitLocally("nq-1", "hello"));
    other.reset();
    rig.advance(3);
    SUCCEED();
}

TEST_F(DeferredBlocks, OnlyTheLatestLiveFieldIsFocused) {
    RunAs normal(RunMode::normal);
    surface.buildCompanionLiveField({10, 10, 200, 24});
    // Dropping the first field leaves its focus request in the loop, where it must not act on the
    // field built next.
    surface.dropCompanionLiveField();
    surface.buildCompanionLiveField({10, 10, 200, 24});
    const auto* second = surface.cmpLiveField();
    rig.loop.runUntilIdle();
    auto* responder = window().firstResponder();
    ASSERT_NE(responder, nullptr);
    // A text field may hand the keyboard to its editor, so either of the two counts as focused.
    EXPECT_TRUE(responder == second || responder == second->currentEditor());
    EXPECT_TRUE(window().allowKey);
}

TEST_F(DeferredBlocks, TheMicClockStopsOnItsFirstTickOnceNoLongerWanted) {
    auto id = rig.loop.addTimer(1.0 / 60, surface.micClockTickBlock());
    // The timer is registered by hand while nothing asks for the microphone clock, so the first
    // tick has to clear the id and cancel itself.
    editors().micClockTimer = id;
    rig.advance(1.0 / 60);
    EXPECT_FALSE(surface.editors().micClockTimer);
    EXPECT_FALSE(rig.loop.isScheduled(id));

    auto other = std::make_unique<Surface>(rig.loop, rig.app, rig.menuBar);
    auto gone = rig.loop.addTimer(1.0 / 60, other->micClockTickBlock());
    other.reset();
    rig.advance(1.0 / 60);
    // With its surface gone the block can't cancel its own timer, so the test does it.
    rig.loop.cancel(gone);
    SUCCEED() << "a tick after the surface went does nothing";
}

} // namespace
} // namespace notch

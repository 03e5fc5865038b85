/*
 * Checks how ink combines with what a bitmap already holds: dash patterns, source-atop,
 * premultiplied images, group clipping and tinted symbols. Each test draws inside a block, so the
 * context is gone before the pixels are read.
 */
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Symbol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

TEST(GfxCompositing, DashesRepeatFromTheirPhase) {
    struct Case {
        double phase;
        std::vector<int> inked;
        std::vector<int> blank;
    };
    // Dashes 6 on, 5 off along y 5 from x 0.
    const Case cases[] = {{0, {1, 5, 12, 16}, {7, 10, 18}}, {3, {1, 9, 13}, {4, 6, 15}}};
    for (const Case& c : cases) {
        Bitmap bitmap(30, 10);
        {
            GraphicsContext context(bitmap);
            Path path;
            path.moveTo({0, 5});
            path.lineTo({30, 5});
            StrokeStyle style;
            // A width of 2 around y 5 covers rows 4 and 5 fully, so the alpha read in row 5 is
            // exactly 1 or 0.
            style.width = 2;
            style.dashes = {6, 5};
            // The phase is how far into the pattern the line starts. With 3, the first dash has 3
            // left and ends at x 3, the gap runs to 8 and the next dash from 8 to 14, so 9 and 13
            // are inked and 4 and 6 blank.
            style.dashPhase = c.phase;
            context.stroke(path, Color::black(), style);
        }
        for (int x : c.inked) EXPECT_EQ(bitmap.pixel(x, 5).alpha, 1) << "phase " << c.phase << " x " << x;
        for (int x : c.blank) EXPECT_EQ(bitmap.pixel(x, 5).alpha, 0) << "phase " << c.phase << " x " << x;
    }
}

TEST(GfxCompositing, SourceAtopTintsOnlyWhatIsThere) {
    Bitmap bitmap(20, 10);
    {
        GraphicsContext context(bitmap);
        context.fillRect({0, 0, 10, 10}, Color::black());
        context.save();
        // Source-atop keeps the alpha already there: the black half turns red, and the empty half
        // stays empty although the rectangle covers it.
        context.setCompositing(Compositing::sourceAtop);
        context.fillRect({0, 0, 20, 10}, Color::rgb(1, 0, 0));
        context.restore();
        context.fillRect({15, 0, 5, 10}, Color::white());
    }
    EXPECT_EQ(bitmap.pixel(5, 5), Color::rgb(1, 0, 0));
    EXPECT_EQ(bitmap.pixel(12, 5).alpha, 0) << "nothing where nothing was";
    EXPECT_EQ(bitmap.pixel(17, 5), Color::white()) << "restore brings source-over back";
}

TEST(GfxCompositing, PremultipliedPixelsStretchIntoTheirRectangle) {
    // Two rows: opaque red over half-transparent white (premultiplied 128).
    std::vector<std::uint8_t> pixels{255, 0, 0, 255, 255, 0, 0, 255, 128, 128, 128, 128, 128, 128, 128, 128};
    Bitmap bitmap(20, 20);
    {
        GraphicsContext context(bitmap);
        context.drawRgbaImage(pixels.data(), 2, 2, {0, 0, 20, 20});
        // A width of 0 must draw nothing, so the checks below still see the first image alone.
        context.drawRgbaImage(pixels.data(), 0, 2, {0, 0, 20, 20});
    }
    EXPECT_EQ(bitmap.pixel(0, 0), Color::rgb(1, 0, 0)) << "the first row is on top, up to the border";
    // pixel gives colour with the alpha divided out: 128 over 128 is a full 1, at an alpha of
    // about 0.5.
    Color lower = bitmap.pixel(19, 19);
    EXPECT_NEAR(lower.alpha, 128 / 255.0, 2.0 / 255);
    EXPECT_NEAR(lower.red, 1, 2.0 / 255);
}

TEST(GfxCompositing, GroupDrawnUnclippedIsClippedWhenComposited) {
    Bitmap bitmap(20, 10);
    {
        GraphicsContext context(bitmap);
        context.save();
        context.clipToRect({0, 0, 10, 10});
        context.beginTransparencyGroup();
        // This lifts the clip only for drawing inside the group. The outer clip still applies when
        // the group is composited, so the black past x 10 is dropped there.
        context.resetClip();
        context.fillRect({0, 0, 20, 10}, Color::black());
        context.endTransparencyGroup(0.5);
        context.restore();
    }
    EXPECT_NEAR(bitmap.pixel(5, 5).alpha, 0.5, 2.0 / 255);
    EXPECT_EQ(bitmap.pixel(15, 5).alpha, 0);
}

TEST(GfxCompositing, SymbolsByName) {
    auto check = Symbol::named("checkmark", 16, Symbol::Weight::semibold);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->size(), (Size{16, 16}));
    // An unknown name and a size of 0 both give no symbol, so callers have to test the result.
    EXPECT_FALSE(Symbol::named("no.such.symbol", 16));
    EXPECT_FALSE(Symbol::named("checkmark", 0));
    Bitmap bitmap(32, 32);
    {
        // At two pixels a point, the 16-point symbol fills the whole 32-pixel bitmap.
        GraphicsContext context(bitmap, 2);
        check->draw(context, {0, 0, 16, 16}, Color::rgb(0, 0, 1));
    }
    bool blue = false;
    // One nearly opaque pixel in the exact tint is enough; fainter edge pixels are passed over
    // because their colour is less exact.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (bitmap.pixel(x, y).alpha > 0.9) blue = blue || bitmap.pixel(x, y) == Color::rgb(0, 0, 1);
    EXPECT_TRUE(blue) << "drawn in its tint";
}

/*
 * Checks strokes, gradients, ellipses, groups and bitmap drawing by reading single pixels chosen
 * to lie clearly inside or outside the expected ink. Contexts live in inner blocks and end before
 * their bitmaps are read. Pixel (x, y) covers the square from x to x + 1, so its middle lies half
 * a pixel further on, which matters for the distances below.
 */
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

Path line(Point a, Point b) {
    Path p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}

} // namespace

TEST(GfxDrawing, LineCapsReachPastTheEndsOnlyWhenAsked) {
    struct Case {
        LineCap cap;
        bool inkPastEnd;
    };
    for (Case c : {Case{LineCap::butt, false}, Case{LineCap::round, true}, Case{LineCap::square, true}}) {
        Bitmap bitmap(40, 20);
        {
            GraphicsContext context(bitmap);
            // A width of 8 lets round and square caps reach 4 past the end, to x 34, so pixel 32
            // is inked. A butt cap stops at 30.
            context.stroke(line({10, 10}, {30, 10}), Color::black(), StrokeStyle{8, c.cap, LineJoin::miter});
        }
        EXPECT_EQ(bitmap.pixel(32, 10).alpha > 0.5, c.inkPastEnd) << int(c.cap);
        EXPECT_EQ(bitmap.pixel(20, 10).alpha, 1);
    }
}

TEST(GfxDrawing, JoinsShapeASharpCorner) {
    // A right angle at (30, 10); a mitre fills the outer corner square, a round join cuts it.
    auto corner = [](LineJoin join) {
        Bitmap bitmap(50, 50);
        {
            GraphicsContext context(bitmap);
            Path p;
            p.moveTo({10, 10});
            p.lineTo({30, 10});
            p.lineTo({30, 40});
            context.stroke(p, Color::black(), StrokeStyle{10, LineCap::butt, join});
        }
        // The outer corner square runs from (30, 5) to (35, 10). This pixel's middle, (34.5, 6.5),
        // is about 5.7 from the corner point, outside the round join's radius of 5 and further
        // outside the bevel's straight cut, so only the mitre reaches it.
        return bitmap.pixel(34, 6).alpha;
    };
    EXPECT_GT(corner(LineJoin::miter), 0.9);
    EXPECT_LT(corner(LineJoin::round), 0.5);
    EXPECT_LT(corner(LineJoin::bevel), 0.5);
}

TEST(GfxDrawing, GradientsNeedMatchingStops) {
    // No colours, fewer stops than colours, or a stop that is not a number gives no gradient.
    EXPECT_FALSE(Gradient::make({}));
    EXPECT_FALSE(Gradient::make({Color::black(), Color::white()}, {0}));
    EXPECT_FALSE(Gradient::make({Color::black()}, {NAN}));
    // Without stops the colours are spread evenly, so three of them land at 0, 0.5 and 1.
    auto even = Gradient::make({Color::black(), Color::white(), Color::black()});
    ASSERT_TRUE(even);
    EXPECT_EQ(even->locations, (std::vector<double>{0, 0.5, 1}));
}

TEST(GfxDrawing, LinearGradientExtendsPastBothEndsWhenAsked) {
    auto gradient = *Gradient::make({Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)});
    for (bool extended : {true, false}) {
        Bitmap bitmap(100, 10);
        {
            GraphicsContext context(bitmap);
            // The ramp runs from x 30 to 70, so pixels 5 and 95 show what happens outside it.
            // Pixel 50 lies about 0.51 of the way along, hence the tolerance around an even mix.
            context.drawLinearGradient(gradient, {30, 0}, {70, 0}, extended);
        }
        Color before = bitmap.pixel(5, 5), after = bitmap.pixel(95, 5), middle = bitmap.pixel(50, 5);
        if (extended) {
            EXPECT_EQ(before, Color::rgb(1, 0, 0));
            EXPECT_EQ(after, Color::rgb(0, 0, 1));
        } else {
            EXPECT_EQ(before.alpha, 0);
            EXPECT_EQ(after.alpha, 0);
        }
        EXPECT_NEAR(middle.red, 0.5, 0.03);
        EXPECT_NEAR(middle.blue, 0.5, 0.03);
    }
}

TEST(GfxDrawing, RadialGradientRunsOutFromTheCentre) {
    auto gradient = *Gradient::make({Color::white(), Color::black().withAlpha(0)});
    Bitmap bitmap(40, 40);
    {
        GraphicsContext context(bitmap);
        context.drawRadialGradient(gradient, {20, 20}, 0, {20, 20}, 16, false);
    }
    EXPECT_GT(bitmap.pixel(20, 20).alpha, 0.95);
    // The middle of this pixel is about 8.5 from the centre, just over half the radius of 16, so
    // nearly half of the alpha remains.
    double halfway = bitmap.pixel(28, 20).alpha;
    EXPECT_GT(halfway, 0.3);
    EXPECT_LT(halfway, 0.7);
    EXPECT_EQ(bitmap.pixel(1, 1).alpha, 0);
}

TEST(GfxDrawing, EllipseFillsItsRectangle) {
    Path ellipse;
    ellipse.addEllipse({10, 20, 40, 20});
    EXPECT_EQ(ellipse.bounds(), (Rect{10, 20, 40, 20}));
    EXPECT_TRUE(ellipse.contains({30, 30}));
    EXPECT_TRUE(ellipse.contains({48, 30}));
    // This point is within the rectangle but outside the curve: 18 of 20 across and 8 of 10 down
    // give 0.81 + 0.64, more than 1.
    EXPECT_FALSE(ellipse.contains({12, 22}));
    EXPECT_EQ(ellipse.elements().back().kind, Path::Kind::close);
}

TEST(GfxDrawing, TransparencyGroupCompositesOnce) {
    Bitmap bitmap(30, 10);
    {
        GraphicsContext context(bitmap);
        context.beginTransparencyGroup();
        context.fillRect({0, 0, 20, 10}, Color::black());
        context.fillRect({10, 0, 20, 10}, Color::black());
        // The fade applies to the finished group. Fading each fill by itself would give 0.75 where
        // they overlap, from x 10 to 20.
        context.endTransparencyGroup(0.5);
    }
    // Where the two fills overlap the group is as faint as where they do not.
    EXPECT_NEAR(bitmap.pixel(5, 5).alpha, 0.5, 0.01);
    EXPECT_NEAR(bitmap.pixel(15, 5).alpha, 0.5, 0.01);
}

TEST(GfxDrawing, BitmapsStretchAndTransformsConcatenate) {
    Bitmap source(2, 2);
    {
        GraphicsContext context(source);
        context.fillRect({0, 0, 1, 2}, Color::rgb(1, 0, 0));
        context.fillRect({1, 0, 1, 2}, Color::rgb(0, 0, 1));
    }
    Bitmap target(40, 20);
    {
        GraphicsContext context(target);
        // Scale by 2, then move by 10: the bitmap's 10-point box lands at (10, 0) to (30, 20).
        context.concat(AffineTransform::scale(2, 2).concatenated(AffineTransform::translation(10, 0)));
        // Each source pixel becomes 10 target pixels wide, with the seam at x 20. Pixels 14 and 25
        // lie far enough from it to keep nearly pure colours.
        context.drawBitmap(source, {0, 0, 10, 10});
    }
    EXPECT_EQ(target.pixel(5, 10).alpha, 0);
    // Smooth filtering blends only near the seam between the two source pixels.
    EXPECT_GT(target.pixel(14, 10).red, 0.9);
    EXPECT_LT(target.pixel(14, 10).blue, 0.1);
    EXPECT_GT(target.pixel(25, 10).blue, 0.9);
    EXPECT_LT(target.pixel(25, 10).red, 0.1);
    EXPECT_EQ(target.pixel(35, 10).alpha, 0);
}

TEST(GfxDrawing, ABitmapLandingPixelForPixelIsCopiedExactly) {
    Bitmap source(4, 2);
    {
        GraphicsContext context(source);
        context.fillRect({0, 0, 1, 2}, Color::rgb(1, 0, 0));
        // Together with the columns left partly or wholly blank, this gives the copy opaque,
        // translucent and empty pixels to keep.
        context.fillRect({1, 0, 1, 2}, Color::rgb(0, 0, 1, 0.5));
        context.fillRect({3, 0, 1, 1}, Color::rgb(0.2, 0.7, 0.1));
    }
    // Half as many points as pixels at two pixels a point, moved by whole pixels.
    Bitmap target(6, 2);
    {
        GraphicsContext context(target, 2);
        // The 4 by 2 pixels land on 2 by 1 points, which is again 4 by 2 pixels, and one point to
        // the right is two pixels. That is why the comparison adds 2 to x and allows no
        // difference.
        context.drawBitmap(source, {1, 0, 2, 1});
    }
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(target.pixel(x + 2, y), source.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(target.pixel(1, 0).alpha, 0);
}

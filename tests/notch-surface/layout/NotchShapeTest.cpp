/*
 * Checks the notch outline at three levels: the radii after clamping, the structure of the path
 * built from them, and the pixels it covers once filled. The numeric tests compare exact radii,
 * element counts and bounds, so they fail when the construction changes even if the picture barely
 * does. The pixel tests paint the path into a bitmap and probe single points on either side of
 * each curve. Coordinates grow downwards, with the bar hanging from y = 0.
 */
#include "notch-surface/layout/NotchShape.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace notch {
namespace {

using platform::Path;
using platform::Point;
using platform::Rect;

TEST(NotchShapeRadii, ClampToTheBar) {
    struct Case {
        Rect bar;
        double flareR, bottomR, bottom, flare;
    };
    // The bottom radius is held to half the shorter side: a side of 10 gives 5. The flare is 0.8
    // of flareR with a ceiling of 7, so 3 gives 2.4 and 10 gives 7, and it shrinks to 4 on the
    // small bars. Negative radii become 0.
    for (const auto& c :
         {Case{{0, 0, 200, 32}, 10, 16, 16, 7}, Case{{0, 0, 200, 10}, 10, 12, 5, 4}, Case{{0, 0, 200, 10}, 3, 12, 5, 2.4},
          Case{{0, 0, 10, 40}, 10, 16, 5, 4}, Case{{0, 0, 200, 32}, -4, -1, 0, 0}}) {
        auto r = notchShapeRadii(c.bar, c.flareR, c.bottomR);
        EXPECT_DOUBLE_EQ(r.bottom, c.bottom);
        EXPECT_DOUBLE_EQ(r.flare, c.flare);
    }
}

TEST(NotchShapeJunction, RadiiAreLimitedByTheRoomBesideTheCutout) {
    Rect bar{0, 0, 300, 66};
    // A missing cutout, a flare of 0 and a cutout without width each mean no junction.
    EXPECT_EQ(notchJunctionRadii(bar, 7, std::nullopt).left, 0);
    EXPECT_EQ(notchJunctionRadii(bar, 0, Rect{50, 0, 200, 32}).right, 0);
    EXPECT_EQ(notchJunctionRadii(bar, 7, Rect{50, 0, 0, 32}).left, 0);
    auto wide = notchJunctionRadii(bar, 7, Rect{50, 0, 200, 32});
    EXPECT_EQ(wide.left, 7);
    EXPECT_EQ(wide.right, 7);
    // The cutout leaves 3 points on its left and 300 − 298 = 2 on its right, both less than the
    // flare of 7, so each side is limited separately.
    auto near = notchJunctionRadii(bar, 7, Rect{3, 0, 295, 32});
    EXPECT_EQ(near.left, 3);
    EXPECT_EQ(near.right, 2);
}

TEST(NotchShapePath, EmptyForADegenerateBar) {
    EXPECT_TRUE(notchShapePath({0, 0, 0.5, 30}, 10, 16).isEmpty());
    EXPECT_TRUE(notchShapePath({0, 0, 30, 0.5}, 10, 16).isEmpty());
    EXPECT_FALSE(notchShapePath({0, 0, 30, 30}, 10, 16).isEmpty());
}

TEST(NotchShapePath, EachJunctionAddsThreeElements) {
    Rect bar{100, 0, 300, 66};
    std::size_t plain = notchShapePath(bar, 10, 16).elements().size();
    std::size_t cut = notchShapePath(bar, 10, 16, std::nullopt, 0, Rect{150, 0, 200, 32}).elements().size();
    // Two junctions of three elements each.
    EXPECT_EQ(cut, plain + 6);
    // The bounding box is that of the path without the cutout.
    Rect a = notchShapePath(bar, 10, 16).bounds();
    Rect b = notchShapePath(bar, 10, 16, std::nullopt, 0, Rect{150, 0, 200, 32}).bounds();
    EXPECT_EQ(a, b);
}

TEST(NotchShapePath, FlaresOnlyBeyondTheGivenRectangle) {
    Rect bar{100, 0, 300, 66};
    // The last argument is the bar itself, so nothing sticks out beyond it and the outline starts
    // at the bar's own corner. Without it the start moves out by the flare, 100 − 7 = 93.
    Path none = notchShapePath(bar, 10, 16, std::nullopt, 0, std::nullopt, bar);
    EXPECT_EQ(none.elements().front().points[0], (Point{100, 0}));
    EXPECT_DOUBLE_EQ(none.bounds().minX(), 100);
    EXPECT_DOUBLE_EQ(none.bounds().maxX(), 400);
    Path flared = notchShapePath(bar, 10, 16);
    EXPECT_EQ(flared.elements().front().points[0], (Point{93, 0}));
}

TEST(NotchShapePath, BulgeIsAGaussianBumpOnTheBottomEdge) {
    Rect bar{0, 0, 300, 60};
    std::size_t straight = notchShapePath(bar, 10, 16).elements().size();
    // A height of 0.5 is too small to draw and leaves the plain bottom edge.
    EXPECT_EQ(notchShapePath(bar, 10, 16, 150.0, 0.5).elements().size(), straight);
    Path bump = notchShapePath(bar, 10, 16, 150.0, 8);
    EXPECT_EQ(bump.elements().size(), straight + 25);
    // The half point of tolerance allows for the curve being approximated by separate elements.
    EXPECT_NEAR(bump.bounds().maxY(), 60 + 8, 0.5);
    // A centre far outside the bar must not pull the bottom edge down anywhere along its 300
    // points.
    Path far = notchShapePath(bar, 10, 16, 5000.0, 8);
    for (const auto& e : far.elements())
        if (e.kind == Path::Kind::line) {
            EXPECT_LE(e.points[0].y, 60 + 1e-9);
        }
}

// The outline filled with cairo, read back pixel by pixel at two device pixels a point.
class NotchShapePixels : public testing::Test {
protected:
    static constexpr double scale = 2;
    // Covers 500 by 100 points at this scale, enough for the bars below with their flares.
    platform::Bitmap bitmap{1000, 200};

    void draw(const Path& path) {
        // Lives only for this call, so drawing has ended before a pixel is read.
        platform::GraphicsContext context(bitmap, scale);
        context.fill(path, platform::Color::white());
    }
    double alphaAt(double x, double y) const {
        // Picks the device pixel that contains the point: x = 99 falls in column 198.
        return bitmap.pixel(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale))).alpha;
    }
    // The limits of 0.9 and 0.1 leave out partly covered edge pixels, so probes must sit clear of
    // a curve.
    void expectPainted(double x, double y) const { EXPECT_GT(alphaAt(x, y), 0.9) << "at " << x << "," << y; }
    void expectClear(double x, double y) const { EXPECT_LT(alphaAt(x, y), 0.1) << "at " << x << "," << y; }
};

TEST_F(NotchShapePixels, PhysicalNotchWithFlaresCornersAndJunctions) {
    // A 200 by 32 camera housing under a bar that hangs 66 points.
    Rect notch{150, 0, 200, 32};
    Rect bar{100, 0, 300, 66};
    draw(notchShapePath(bar, 10, 16, std::nullopt, 0, notch));
    double L = bar.minX(), R = bar.maxX(), H = bar.height;
    // Flares: the concave quarter circle of radius 7 reaches outside the bar at the top.
    expectPainted(L - 1, 0.25);
    expectPainted(R + 1, 0.25);
    // The flare's circle is centred 7 left of the bar and 7 down. This point is about 2.1 from
    // that centre, inside the hollow, while the painted point at L − 1 is about 9 away.
    expectClear(L - 5.5, 5.5);
    expectClear(R + 5.5, 5.5);
    expectClear(L - 9, 0.25);
    expectPainted(L + 1, 20);
    // Bottom corners of radius 16.
    expectClear(L + 1, H - 1);
    expectClear(R - 1, H - 1);
    // One point above the bottom and 15 below the corner's centre, so just inside the radius of
    // 16.
    expectPainted(L + 16, H - 1);
    expectPainted(R - 16, H - 1);
    expectClear(200, H + 1);
    // Junctions: the corner square outside the circle of radius 7 is removed at each housing corner.
    expectClear(notch.minX() - 0.75, 0.75);
    expectClear(notch.maxX() + 0.75, 0.75);
    expectPainted(notch.minX() - 5.5, 5.5);
    expectPainted(notch.maxX() + 5.5, 5.5);
    // Twelve points from the housing is past the junction's 7, where the bar must reach the top
    // edge again.
    expectPainted(notch.minX() - 12, 0.5);
    // The housing itself stays inside the outline.
    expectPainted(notch.minX() + 1, 1);
    expectPainted(notch.midX(), 16);
}

TEST_F(NotchShapePixels, VirtualIslandFlaresAndRoundsWithoutJunctions) {
    Rect bar{200, 0, 200, 32};
    draw(notchShapePath(bar, 6, 10));
    double L = bar.minX(), R = bar.maxX(), H = bar.height;
    // Flare 0.8 × 6 = 4.8.
    expectPainted(L - 0.5, 0.25);
    // About 1.4 from the circle's centre at (L − 4.8, 4.8), so well inside the hollow.
    expectClear(L - 3.8, 3.8);
    expectClear(L - 6, 0.25);
    expectPainted(R + 0.5, 0.25);
    expectClear(R + 3.8, 3.8);
    // Bottom corners of radius 10.
    expectClear(L + 0.75, H - 0.75);
    expectClear(R - 0.75, H - 0.75);
    expectPainted(L + 10, H - 0.75);
    expectPainted(bar.midX(), H / 2);
    expectPainted(L + 0.5, 1);
    expectClear(bar.midX(), H + 1);
}

} // namespace
} // namespace notch

/*
 * Tests the animated working glyphs from their maths up to their pixels. Hash, noise and
 * projection helpers feed frame functions, which turn a rectangle and a time into an OrbFrame of
 * dots and lines; flushOrbDots then sorts and paints the dots. Most checks read the frame
 * directly, so they need no canvas. The glass wave orb takes another path: it fills a byte buffer
 * that the view keeps between draws.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace notch {
namespace {

using platform::Rect;

TEST(OrbKit, HashFractNoiseAndAngles) {
    EXPECT_EQ(orbHash(0, 0), 0);
    for (double x : {-3.5, 0.25, 1.0, 17.0}) {
        double h = orbHash(x, 2.3);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 1);
        EXPECT_EQ(h, orbHash(x, 2.3));
    }
    // The fraction is taken from the floor, so a negative input still lands in 0 to 1: -0.25 -
    // (-1) = 0.75.
    EXPECT_DOUBLE_EQ(orbFract(-0.25), 0.75);
    EXPECT_DOUBLE_EQ(orbNoise(3, 4), orbHash(3, 4)) << "noise meets the hash at whole points";
    OrbPoint first = orbFibPoint(0, 1);
    EXPECT_NEAR(first.x, 1, 1e-12);
    EXPECT_NEAR(first.y, 0, 1e-12);
    EXPECT_NEAR(first.z, 0, 1e-12);
    EXPECT_DOUBLE_EQ(orbFibPoint(0, 2).y, 0.5);
    EXPECT_DOUBLE_EQ(orbFibPoint(1, 2).y, -0.5);
    // The difference is measured the short way round the circle, across the wrap at 2π, not as the
    // plain 2π - 0.2.
    EXPECT_NEAR(orbAngDiff(0.1, 2 * std::numbers::pi - 0.1), 0.2, 1e-12);
    // With both angles 0, centre (50, 40) and scale 10, the point (1, 1, 0) lands at 50 + 10 = 60
    // and 40 - 10 = 30, because y points up in the model and down on the canvas.
    OrbProjection p = OrbCamera(0, 0, 50, 40, 10).project(1, 1, 0);
    EXPECT_DOUBLE_EQ(p.x, 60);
    EXPECT_DOUBLE_EQ(p.y, 30);
    EXPECT_DOUBLE_EQ(p.depth, 0);
}

TEST(OrbKit, DotsPaintFarthestFirstWithTheGreyRule) {
    // Three dots on one spot: the last painted one shows.
    auto top = [](std::vector<OrbDot> dots, NotchMaterial material) {
        test::Canvas canvas(20, 20);
        NotchView view;
        view.tokens.material = material;
        // flushOrbDots sorts the vector in place, so returning it shows the paint order. The
        // canvas has two pixels per point, which puts pixel (20, 20) at the dots' centre (10, 10).
        view.flushOrbDots(canvas.context, dots, 0.3);
        return std::make_pair(canvas.bitmap.pixel(20, 20), dots);
    };
    // Sorted by z this gives -0.2, then the two dots at 0.5 in their given order. The white 0 dot
    // is therefore painted last; a sort that swapped equal depths would leave the pixel black
    // instead.
    std::vector<OrbDot> dots{{10, 10, 0.5, 4, 1, 1}, {10, 10, -0.2, 4, 0, 1}, {10, 10, 0.5, 4, 0, 1}};
    auto [pixel, sorted] = top(dots, NotchMaterial::darkGlass);
    EXPECT_EQ(sorted[0].z, -0.2);
    EXPECT_EQ(sorted[1].white, 1) << "equal depths keep their order";
    EXPECT_EQ(sorted[2].white, 0);
    EXPECT_EQ(pixel, platform::Color::white()) << "white 0 is white on a dark surface";
    EXPECT_EQ(top({{10, 10, 0, 4, 0, 1}}, NotchMaterial::paper).first, platform::Color::black());
    EXPECT_EQ(top({{10, 10, 0, 4, 1.4, 1}}, NotchMaterial::darkGlass).first, platform::Color::black())
        << "white above 1 counts as 1";
    // A dot this faint is skipped outright. Painted, 0.019 × 255 would round to about 5 and not to
    // 0.
    EXPECT_EQ(top({{10, 10, 0, 4, 0, 0.019}}, NotchMaterial::darkGlass).first.alpha, 0);

    test::Canvas small(20, 20), exact(20, 20);
    NotchView view;
    std::vector<OrbDot> tiny{{10, 10, 0, 0.1, 0, 1}}, sized{{10, 10, 0, 0.3, 0, 1}};
    view.flushOrbDots(small.context, tiny, 0.3);
    view.flushOrbDots(exact.context, sized, 0);
    EXPECT_TRUE(test::sameBytes(small.bitmap, exact.bitmap)) << "a dot is at least rMin in radius";
}

// One row per glyph: its frame function and the exact number of dots it must return.
struct CloudCase {
    const char* name;
    OrbFrame (*frame)(const Rect&, double);
    std::size_t dots;
};

const CloudCase clouds[] = {
    {"orb", composingOrbFrame, 566}, {"ring", ringOrbFrame, 484},     {"braid", braidOrbFrame, 153}, {"wave", waveOrbFrame, 134},
    {"globe", globeOrbFrame, 204},   {"orbits", orbitsOrbFrame, 516}, {"rubik", rubikOrbFrame, 138}, {"morph", morphOrbFrame, 24},
};

TEST(SphereGlyphs, DotCountsAndTinyRectangles) {
    for (const CloudCase& c : clouds) {
        EXPECT_EQ(c.frame({0, 0, 28, 28}, 0.6).dots.size(), c.dots) << c.name;
        // A rectangle 2 points high yields no dots, while 3 points is enough for the full set. The
        // glyph is sized by the short side, so in a 100 by 3 strip the dots stay within 3 points
        // of the centre.
        EXPECT_TRUE(c.frame({0, 0, 100, 2}, 0.6).dots.empty()) << c.name;
        OrbFrame thin = c.frame({0, 0, 100, 3}, 0.6);
        EXPECT_EQ(thin.dots.size(), c.dots) << c.name;
        for (const OrbDot& d : thin.dots) {
            EXPECT_NEAR(d.x, 50, 3) << c.name;
            EXPECT_NEAR(d.y, 1.5, 3) << c.name;
        }
    }
}

TEST(SphereGlyphs, CoreDotsAreFaintAndRingBacksSmaller) {
    OrbFrame orb = composingOrbFrame({0, 0, 300, 300}, 0.6);
    // The first 38 dots of the frame are the core, so this loop relies on the order in which the
    // frame function appends them.
    for (int i = 0; i < 38; ++i) {
        EXPECT_LE(orb.dots[i].a, 0.32 + 1e-9);
        EXPECT_DOUBLE_EQ(orb.dots[i].white, 0.78);
        EXPECT_DOUBLE_EQ(orb.dots[i].r, 0.8);
    }
    OrbFrame ring = ringOrbFrame({0, 0, 300, 300}, 0.6);
    // Picks the farthest and the nearest of the first 44 dots by z, to show that radius grows
    // towards the viewer.
    auto [back, front] = std::minmax_element(ring.dots.begin(), ring.dots.begin() + 44,
                                             [](const OrbDot& a, const OrbDot& b) { return a.z < b.z; });
    EXPECT_LT(back->r, front->r);
    OrbFrame braid = braidOrbFrame({0, 0, 300, 300}, 0);
    // Strand 0, dot 0 sits at v = -0.96: its alpha is faded to 40 % or less.
    EXPECT_LE(braid.dots[75].a, 0.4 + 1e-9);
    OrbFrame globe = globeOrbFrame({0, 0, 300, 300}, 2.0);
    for (const OrbDot& d : globe.dots)
        if (d.z < 0) {
            EXPECT_DOUBLE_EQ(d.a, 0.45) << "no glow on the back half";
        }
    EXPECT_EQ(composingOrbFrame({0, 0, 28, 28}, 0.6).dots.size(), 566u);
}

TEST(FigureGlyphs, RubikTimeline) {
    RubikTimeline start = rubikTimeline(0);
    EXPECT_EQ(start.current, 0);
    EXPECT_EQ(start.progress[0], 0);
    RubikTimeline six = rubikTimeline(6.0);
    // Move numbers start at 0, so at 6.0 moves 0 to 12 are complete and move 13 is about a fifth
    // done.
    EXPECT_EQ(six.current, 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(six.progress[i], 1);
    EXPECT_NEAR(six.progress[13], 0.207, 0.001);
    // The last time is one 12.96 cycle after 11.9, so it must land in the same solved stretch as
    // the other two.
    for (double t : {11.76, 12.5, 12.96 + 11.9}) {
        RubikTimeline solved = rubikTimeline(t);
        EXPECT_EQ(solved.current, -1) << t;
        for (double p : solved.progress) EXPECT_EQ(p, 0) << t;
    }
    // At T 6.0 the points the current move turns are highlighted; at 0 and when solved none are.
    auto highlighted = [](double t) {
        int count = 0;
        for (const OrbDot& d : rubikOrbFrame({0, 0, 300, 300}, t).dots) {
            double dd = (d.z + 1) / 2;
            // A highlighted dot is 0.14 lower in white than its depth alone gives. At z 0, dd is
            // 0.5, so a plain dot has 0.62 - 0.27 = 0.35 and a highlighted one 0.21.
            if (std::abs(d.white - (0.62 - 0.54 * dd - 0.14)) < 1e-9) ++count;
        }
        return count;
    };
    EXPECT_EQ(highlighted(0), 0);
    EXPECT_EQ(highlighted(12), 0);
    EXPECT_GT(highlighted(6.0), 0);
}

TEST(FigureGlyphs, OrbitsWebAndMorph) {
    OrbFrame orbits = orbitsOrbFrame({0, 0, 200, 200}, 0);
    EXPECT_EQ(orbits.dots.size(), 516u);
    OrbFrame web = webOrbFrame({0, 0, 200, 200}, 0.6);
    EXPECT_EQ(web.dots.size() >= 41 && web.dots.size() <= 48, true);
    for (const OrbLine& line : web.lines) EXPECT_GT(line.a, 0) << "only nodes nearer than 0.72 are joined";
    EXPECT_FALSE(web.lines.empty());

    OrbFrame circle = morphOrbFrame({0, 0, 100, 100}, 0);
    ASSERT_EQ(circle.dots.size(), 24u);
    EXPECT_NEAR(circle.dots[0].x, 50, 1e-6);
    // The radius is 0.24 × 1.45 × 100 = 34.8 points, so the top dot sits at y 15.2.
    EXPECT_NEAR(circle.dots[0].y, 50 - 0.24 * 1.45 * 100, 1e-6) << "the first dot at the top";
    for (const OrbDot& d : circle.dots) EXPECT_NEAR(std::hypot(d.x - 50, d.y - 50), 0.24 * 1.45 * 100, 0.3);
    EXPECT_EQ(circle.rMin, 0.25);
}

TEST(FigureGlyphs, HeartbeatUnderReducedMotion) {
    test::Canvas canvas(50, 50);
    NotchView view;
    view.tokens.reducedMotion = true;
    view.drawHeartbeatDot(canvas.context, {0, 0, 50, 50}, 3.3);
    // A disc 18 pt across at alpha 0.9, centred.
    EXPECT_NEAR(canvas.bitmap.pixel(50, 50).alpha, 0.9, 2.0 / 255);
    // Sixteen pixels are 8 points, inside the radius of 9; nineteen are 9.5 points, just outside
    // it.
    EXPECT_NEAR(canvas.bitmap.pixel(50 + 16, 50).alpha, 0.9, 2.0 / 255);
    EXPECT_EQ(canvas.bitmap.pixel(50 + 19, 50).alpha, 0);
}

TEST(GlassWaveOrb, PixelsAndSizes) {
    std::vector<std::uint8_t> pixels;
    NotchView::renderGlassWaveOrb(pixels, 56, 56, 0.6, false);
    ASSERT_EQ(pixels.size(), 56u * 56 * 4);
    // The row stride of 56 is fixed here, so this helper must not be used after the 40 by 40
    // render below.
    auto at = [&](int i, int j) { return pixels.data() + (j * 56 + i) * 4; };
    EXPECT_EQ(at(28, 28)[3], 255) << "the centre is opaque";
    for (int j = 0; j < 56; ++j)
        for (int i = 0; i < 56; ++i) {
            // Maps pixel centres to -1 to 1 with y up: column 0 gives -55 / 56 and row 0 gives 55
            // / 56. Beyond radius 0.7272 all four bytes must be 0, colour included.
            double x = (2.0 * i + 1 - 56) / 56, y = (56 - 2.0 * j - 1) / 56;
            if (std::sqrt(x * x + y * y) > 0.7272) {
                for (int k = 0; k < 4; ++k) ASSERT_EQ(at(i, j)[k], 0) << i << "," << j;
            }
        }
    const std::uint8_t* before = pixels.data();
    // Copied before the second render, which overwrites the buffer in place.
    std::vector<std::uint8_t> first = pixels;
    NotchView::renderGlassWaveOrb(pixels, 56, 56, 0.6, false);
    EXPECT_EQ(pixels, first) << "the same frame gives the same bytes";
    EXPECT_EQ(pixels.data(), before) << "the buffer is reused while its size holds";

    NotchView::renderGlassWaveOrb(pixels, 40, 40, 0.6, true);
    ASSERT_EQ(pixels.size(), 40u * 40 * 4);
    // With the last argument true the orb is grey: red, green and blue are equal in every pixel.
    for (std::size_t p = 0; p < pixels.size(); p += 4) {
        EXPECT_EQ(pixels[p], pixels[p + 1]);
        EXPECT_EQ(pixels[p], pixels[p + 2]);
    }

    // 0.75 points at scale 2 is 1.5 pixels and becomes 2. At scale 1 the grid would be too small,
    // and 3000 points at scale 2 too wide, so both are refused.
    EXPECT_EQ(NotchView::glassWaveOrbPixels({0, 0, 0.75, 0.75}, 2), (platform::Size{2, 2}));
    EXPECT_EQ(NotchView::glassWaveOrbPixels({0, 0, 0.75, 0.75}, 1), std::nullopt);
    EXPECT_EQ(NotchView::glassWaveOrbPixels({0, 0, 3000, 20}, 2), std::nullopt);

    test::Canvas canvas(28, 28);
    NotchView view;
    view.tokens.workingGlyph = WorkingGlyph::siriWave;
    view.drawSiriWaveOrb(canvas.context, {0, 0, 28, 28}, 0.6);
    EXPECT_EQ(view.siriPixels.size(), 56u * 56 * 4) << "without a window the grid is at scale 2";
    EXPECT_NEAR(canvas.bitmap.pixel(28, 28).alpha, 1, 2.0 / 255);
    EXPECT_EQ(canvas.bitmap.pixel(1, 1).alpha, 0);
}

} // namespace
} // namespace notch

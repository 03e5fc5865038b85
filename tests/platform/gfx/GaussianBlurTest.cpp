/*
 * Checks the blur through its two entries: blurSamples, which works in place on a plane of floats,
 * and blurred, which makes a new bitmap from a source and an optional area. Uniform colour tests
 * the edges, a single bright sample tests the shape of the spread, and a picture with a step and a
 * red block tests that an area equals the same cut of the whole. The last test covers input that
 * must be refused.
 */
#include "platform/gfx/GaussianBlur.h"
#include "platform/gfx/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// The tolerance holds for each channel by itself and includes its limit; differences are not
// summed.
bool sameWithin(const Color& a, const Color& b, double tolerance) {
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

Bitmap filled(int width, int height, const Color& color) {
    Bitmap bitmap(width, height);
    GraphicsContext context(bitmap);
    context.fillRect({0, 0, double(width), double(height)}, color);
    return bitmap;
}

} // namespace

TEST(GaussianBlur, AUniformPictureStaysUniformUpToAndPastItsEdges) {
    const Color colour = Color::rgb(0.2, 0.55, 0.9);
    Bitmap source = filled(64, 48, colour);
    // One step of an 8-bit channel, plus a little slack so that rounding in the doubles does not
    // fail an exact one-step difference.
    const double oneStep = 1 / 255.0 + 1e-9;
    // 0 is a valid deviation that changes nothing, and 56 exceeds the picture's height of 48, so
    // samples from past the edges weigh heavily.
    for (double sigma : {0.0, 2.5, 6.0, 56.0}) {
        // The second area starts left of and above the picture, and the third ends at (80, 60),
        // outside 64 by 48. Pixels out there must take the edge colour; counting them as
        // transparent would darken or fade the result.
        for (PixelRect area : {PixelRect{0, 0, 64, 48}, PixelRect{-20, -10, 40, 30}, PixelRect{50, 40, 30, 20}}) {
            auto blurred = GaussianBlur::blurred(source, sigma, area);
            ASSERT_TRUE(blurred) << sigma;
            ASSERT_EQ(blurred->width(), area.width);
            ASSERT_EQ(blurred->height(), area.height);
            for (int y = 0; y < area.height; y += 3)
                for (int x = 0; x < area.width; x += 3)
                    ASSERT_TRUE(sameWithin(blurred->pixel(x, y), colour, oneStep)) << sigma << " at " << x << "," << y;
        }
    }
}

TEST(GaussianBlur, OneBrightPixelSpreadsSymmetricallyWithTheGivenDeviation) {
    for (double sigma : {1.5, 4.0, 12.0, 28.0}) {
        // The side is odd, so there is a true middle sample, and 20 samples remain beyond the
        // reach on either side. The edges thus cannot bend the measured spread.
        const int side = 2 * GaussianBlur::reach(sigma) + 41;
        const int centre = side / 2;
        std::vector<float> plane(static_cast<std::size_t>(side) * side, 0.0f);
        plane[static_cast<std::size_t>(centre) * side + centre] = 1.0f;
        ASSERT_TRUE(GaussianBlur::blurSamples(plane, side, side, 1, sigma));

        double total = 0, spreadX = 0, spreadY = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double v = plane[static_cast<std::size_t>(y) * side + x];
                total += v;
                // Sums squared distance weighted by value; divided by the total this is the
                // variance, and its root is the deviation compared with sigma below.
                spreadX += v * (x - centre) * (x - centre);
                spreadY += v * (y - centre) * (y - centre);
            }
        EXPECT_NEAR(total, 1, 1e-4) << sigma;
        EXPECT_NEAR(std::sqrt(spreadX / total), sigma, 0.05 * sigma) << sigma;
        EXPECT_NEAR(std::sqrt(spreadY / total), sigma, 0.05 * sigma) << sigma;
        for (int d = 1; d < side / 2; d += 2) {
            auto at = [&](int x, int y) { return plane[static_cast<std::size_t>(y) * side + x]; };
            EXPECT_NEAR(at(centre - d, centre), at(centre + d, centre), 1e-7) << sigma << " " << d;
            EXPECT_NEAR(at(centre, centre - d), at(centre, centre + d), 1e-7) << sigma << " " << d;
            // Across must equal down as well, or the blur would be stretched along one axis.
            EXPECT_NEAR(at(centre + d, centre), at(centre, centre + d), 1e-7) << sigma << " " << d;
        }
        // Nothing beyond its reach but the running sums' rounding.
        EXPECT_NEAR(plane[static_cast<std::size_t>(centre) * side + centre + GaussianBlur::reach(sigma) + 1], 0, 1e-7) << sigma;
    }
}

TEST(GaussianBlur, AnAreaIsThatPartOfTheWholeBlur) {
    // Black left, white right, a red block: edges, a step and colour to carry.
    Bitmap source = filled(90, 70, Color::black());
    {
        GraphicsContext context(source);
        context.fillRect({45, 0, 45, 70}, Color::white());
        context.fillRect({20, 30, 10, 12}, Color::rgb(1, 0, 0));
    }
    auto whole = GaussianBlur::blurred(source, 7);
    // The red block ends at x 30, just where this area begins, so its colour must be carried in
    // from source pixels outside the area.
    auto part = GaussianBlur::blurred(source, 7, {30, 20, 40, 30});
    ASSERT_TRUE(whole && part);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(sameWithin(part->pixel(x, y), whole->pixel(x + 30, y + 20), 1 / 255.0 + 1e-9)) << x << "," << y;
    // The step is softened, and far from it each side keeps its own ground, edges included.
    EXPECT_NEAR(whole->pixel(45, 5).red, 0.5, 0.06);
    // The corner is 45 pixels from the step and 30 rows above the block, over four deviations of
    // 7, so it must stay exactly black.
    EXPECT_TRUE(sameWithin(whole->pixel(0, 0), Color::black(), 1e-9));
    EXPECT_TRUE(sameWithin(whole->pixel(89, 69), Color::white(), 1e-9));
}

TEST(GaussianBlur, RefusesWhatItCannotBlur) {
    std::vector<float> plane(12, 1.0f);
    for (double sigma : {-1.0, double(NAN), double(INFINITY)}) EXPECT_FALSE(GaussianBlur::blurSamples(plane, 4, 3, 1, sigma));
    // 5 by 3 needs 15 samples and the plane holds 12; the next call would need 60.
    EXPECT_FALSE(GaussianBlur::blurSamples(plane, 5, 3, 1, 2));
    EXPECT_FALSE(GaussianBlur::blurSamples(plane, 4, 3, 5, 2));
    // A refused call must leave the caller's samples as they were.
    EXPECT_EQ(plane, std::vector<float>(12, 1.0f));

    Bitmap source = filled(8, 8, Color::white());
    EXPECT_FALSE(GaussianBlur::blurred(source, 2, {0, 0, 0, 8}));
    EXPECT_FALSE(GaussianBlur::blurred(source, NAN));
    EXPECT_FALSE(GaussianBlur::blurred(Bitmap(0, 0), 2));
}

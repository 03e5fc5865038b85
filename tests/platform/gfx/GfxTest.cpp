/*
 * Checks colour arithmetic, path hit-testing, and bitmaps painted through a context and read back.
 * The bitmap tests share one route: a Bitmap owns the cairo pixels, a GraphicsContext paints into
 * it, and the result is read by single pixel, as raw bytes or as a PNG decoded again. Where a
 * context sits in its own block, it is destroyed before the pixels are read. Expected values are
 * exact where eight bits can hold them and carry a tolerance where rounding comes in.
 */
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "tests/support/TempDir.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

using namespace platform;

TEST(Color, BlendsTowardAnotherColourAndRefusesNonFiniteFractions) {
    auto half = Color::white().blended(0.5, Color::black());
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->red, 0.5);
    EXPECT_DOUBLE_EQ(half->alpha, 1);
    EXPECT_EQ(Color::white().blended(2, Color::black()), Color::black()); // clamped
    // An infinite fraction gives no colour at all, although the finite 2 above is pulled back to
    // 1, so the finiteness test must come before any clamping.
    EXPECT_FALSE(Color::white().blended(NAN, Color::black()));
    EXPECT_FALSE(Color::white().blended(INFINITY, Color::black()));
}

TEST(Color, DescriptionIsEqualExactlyForEqualColours) {
    // White at half alpha is built in two ways, and equal colours must give equal text.
    EXPECT_EQ(Color::grey(1, 0.5).description(), Color::rgb(1, 1, 1, 0.5).description());
    // These pairs differ by 0.05 and 0.01, so a description rounded to one decimal would make 0.6
    // and 0.61 look alike and fail.
    EXPECT_NE(Color::grey(1, 0.5).description(), Color::grey(1, 0.55).description());
    EXPECT_NE(Color::rgb(0.2, 0.4, 0.6).description(), Color::rgb(0.2, 0.4, 0.61).description());
}

TEST(Color, CompositesSourceOver) {
    // The argument is the layer on top: red is 0 * 0.5 + 1 * (1 - 0.5) = 0.5, and alpha is 0.5 + 1
    // * 0.5 = 1.
    Color c = Color::white().composited(Color::black().withAlpha(0.5));
    EXPECT_NEAR(c.red, 0.5, 1e-12);
    EXPECT_NEAR(c.alpha, 1, 1e-12);
}

TEST(Path, RoundedRectBoundsAndCornersFollowTheRadius) {
    Path p;
    p.addRoundedRect({10, 20, 100, 40}, 12);
    Rect b = p.bounds();
    EXPECT_NEAR(b.x, 10, 1e-9);
    EXPECT_NEAR(b.y, 20, 1e-9);
    EXPECT_NEAR(b.width, 100, 1e-9);
    EXPECT_NEAR(b.height, 40, 1e-9);
    EXPECT_TRUE(p.contains({60, 40}));
    EXPECT_TRUE(p.contains({11, 40}));   // on the straight left edge
    // The corner circle has its centre at (22, 32). This point is 11 away on both axes, about 15.6
    // in all, which is more than the radius of 12.
    EXPECT_FALSE(p.contains({11, 21}));  // cut off by the top-left corner
    EXPECT_FALSE(p.contains({120, 40})); // outside
}

TEST(Path, RadiusIsClampedToHalfTheShorterSide) {
    Path p;
    // The shorter side is 10, so the radius of 50 becomes 5 and both ends turn into half circles.
    p.addRoundedRect({0, 0, 100, 10}, 50);
    EXPECT_TRUE(p.contains({50, 5}));
    EXPECT_TRUE(p.contains({5, 5})); // a 5-point half circle reaches x = 0 at the middle
    // The left half circle is centred on (5, 5), and this point lies about 6.4 from it, past the
    // radius of 5.
    EXPECT_FALSE(p.contains({0.5, 0.5}));
}

TEST(Path, ArcAndQuadraticCurvesStayOnTheirCircleAndHull) {
    Path circle;
    // The sweep ends a hair short of a full turn, so its start and end remain different angles
    // modulo a turn; close() bridges the gap.
    circle.arc({50, 50}, 20, 0, 2 * M_PI - 1e-9, true);
    circle.close();
    EXPECT_TRUE(circle.contains({50, 50}));
    EXPECT_TRUE(circle.contains({50, 31}));
    // The point is 15 away on both axes, about 21.2 from the centre against a radius of 20.
    EXPECT_FALSE(circle.contains({65, 65})); // inside the square, outside the circle
    Path q;
    q.moveTo({0, 0});
    q.quadTo({50, 100}, {100, 0});
    q.close();
    EXPECT_TRUE(q.contains({50, 40}));
    // At the middle of the curve y is 0.5 * 100 = 50, so 60 is outside, though still within the
    // triangle of the three control points. Filling that hull instead of the curve would fail
    // here.
    EXPECT_FALSE(q.contains({50, 60})); // the curve peaks at half its control point
}

TEST(Bitmap, PaintsReadsBackAndWritesAPng) {
    Bitmap bitmap(40, 20);
    EXPECT_EQ(bitmap.pixel(5, 5), Color::clear());
    {
        // At scale 2 the 40 by 20 pixels span 20 by 10 points. The red square covers pixel columns
        // 0 to 19 and the black one 20 to 39, so pixel (30, 10) is point (15, 5).
        GraphicsContext context(bitmap, 2);
        context.fillRect({0, 0, 10, 10}, Color::rgb(1, 0, 0));
        context.fillRect({10, 0, 10, 10}, Color::black().withAlpha(0.5));
    }
    EXPECT_EQ(bitmap.pixel(3, 3), Color::rgb(1, 0, 0));
    Color half = bitmap.pixel(30, 10);
    // Half alpha is 127.5 of 255, which no byte holds, so the read-back is off by up to one step
    // of about 0.004.
    EXPECT_NEAR(half.alpha, 0.5, 0.01);
    EXPECT_NEAR(half.red, 0, 0.01);
    // Reads outside the bitmap answer clear instead of failing; column 40 is the first one past
    // the right edge.
    EXPECT_EQ(bitmap.pixel(-1, 0), Color::clear());
    EXPECT_EQ(bitmap.pixel(40, 0), Color::clear());

    vesk::test::TempDir dir;
    ASSERT_TRUE(bitmap.writePng(dir / "out.png"));
    cairo_surface_t* read = cairo_image_surface_create_from_png((dir / "out.png").c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 40);
    EXPECT_EQ(cairo_image_surface_get_height(read), 20);
    cairo_surface_destroy(read);
    // Writing does not create parent folders; the failure comes back as false.
    EXPECT_FALSE(bitmap.writePng(dir / "missing-folder/out.png"));
}

// Red opaque, half-clear black, and untouched pixels, read back as RGBA bytes in
// row order with alpha premultiplied; an unusable bitmap gives nothing.
TEST(Bitmap, GivesItsPixelsAsRgbaBytesRowByRow) {
    Bitmap bitmap(3, 2);
    {
        GraphicsContext context(bitmap);
        context.fillRect({0, 0, 1, 1}, Color::rgb(1, 0, 0));
        context.fillRect({2, 1, 1, 1}, Color::rgb(0, 0, 1, 0.5));
    }
    const std::vector<std::uint8_t> bytes = bitmap.rgbaBytes();
    // Rows are packed with no padding, whatever stride the surface itself uses.
    ASSERT_EQ(bytes.size(), 3u * 2u * 4u);
    const std::vector<std::uint8_t> red(bytes.begin(), bytes.begin() + 4);
    EXPECT_EQ(red, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    const std::vector<std::uint8_t> clear(bytes.begin() + 4, bytes.begin() + 8);
    EXPECT_EQ(clear, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // The last four bytes are pixel (2, 1), the end of the last row.
    const std::vector<std::uint8_t> blue(bytes.end() - 4, bytes.end());
    EXPECT_EQ(blue[0], 0);
    EXPECT_NEAR(blue[2], 128, 1);
    // Full blue multiplied by its alpha equals the alpha, which shows that the bytes are
    // premultiplied.
    EXPECT_EQ(blue[2], blue[3]);
    EXPECT_TRUE(Bitmap(0, 4).rgbaBytes().empty());
}

TEST(Bitmap, RawBytesShowWhatWasPaintedRowByRow) {
    Bitmap bitmap(3, 2);
    // Three pixels of four bytes need 12; a row may be longer, so offsets below are taken from
    // bytesPerRow() and not from the width.
    ASSERT_GE(bitmap.bytesPerRow(), 12);
    {
        GraphicsContext context(bitmap);
        context.fillRect({1, 1, 1, 1}, Color::rgb(1, 0, 0));
    }
    const unsigned char* data = bitmap.data();
    ASSERT_NE(data, nullptr);
    // Cairo keeps ARGB32 pixels as native 32-bit words with alpha on top, so reading a whole word
    // gives 0xffff0000 for opaque red on either byte order.
    const auto pixel = [&](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(data + y * bitmap.bytesPerRow() + x * 4);
    };
    EXPECT_EQ(pixel(1, 1), 0xffff0000u);
    EXPECT_EQ(pixel(1, 0), 0u);
    EXPECT_EQ(pixel(0, 1), 0u);

    const Bitmap empty(0, 4);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.bytesPerRow(), 0);
}

// Opaque pixels set straight into the bitmap so that the read-back is exact:
// runs of every length up to past the longest repeat, single changed bytes amid
// zeros, a flat row and one-pixel rows.
TEST(Bitmap, PngDataDecodesToExactlyItsPixels) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{1, 3}, Case{7, 1}, Case{700, 6}, Case{1368, 4}}) {
        Bitmap bitmap(c.width, c.height);
        ASSERT_TRUE(bitmap.isUsable());
        // Cairo requires a flush before its pixels are touched directly and a mark_dirty
        // afterwards; without them it may work from stale contents.
        cairo_surface_flush(bitmap.surface());
        unsigned char* data = cairo_image_surface_get_data(bitmap.surface());
        const int stride = cairo_image_surface_get_stride(bitmap.surface());
        for (int y = 0; y < c.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            std::uint32_t value = 0xff000000u | std::uint32_t(y * 40);
            // run counts the pixels since the last change and length is where the next change
            // falls. In row 0 the runs are 1, 38, 7 and 120 pixels long; the modulo keeps every
            // length between 1 and 140.
            for (int x = 0, run = 0, length = 1; x < c.width; ++x, ++run) {
                // Rows 2, 5 and so on never change colour, which makes them the flat ones.
                if (y % 3 != 2 && run == length) {
                    run = 0;
                    length = 1 + (length * 37 + y * 11) % 140;
                    // The flipped bit is always below bit 24, so alpha stays 0xff and
                    // premultiplying loses nothing.
                    value ^= 1u << ((x + y) % 24); // one channel byte changes
                }
                row[x] = value;
            }
        }
        cairo_surface_mark_dirty(bitmap.surface());

        auto png = bitmap.pngData();
        ASSERT_TRUE(png);
        vesk::test::TempDir dir;
        {
            // The inner block closes the stream before cairo opens the file; otherwise its
            // buffered tail could be missing.
            std::ofstream file(dir / "p.png", std::ios::binary);
            file << *png;
        }
        cairo_surface_t* read = cairo_image_surface_create_from_png((dir / "p.png").c_str());
        ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS) << c.width;
        ASSERT_EQ(cairo_image_surface_get_width(read), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(read), c.height);
        const unsigned char* back = cairo_image_surface_get_data(read);
        const int backStride = cairo_image_surface_get_stride(read);
        // Counts differing rows, so a bad encode reports one number. The two strides may differ,
        // so only the visible bytes of a row are compared.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            wrong += std::memcmp(back + y * backStride, data + y * stride, std::size_t(c.width) * 4) != 0;
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
        cairo_surface_destroy(read);
    }
}

TEST(GraphicsContext, ClipLimitsPaintingAndRestoreLiftsIt) {
    Bitmap bitmap(20, 20);
    GraphicsContext context(bitmap);
    context.save();
    context.clipToRect({0, 0, 10, 20});
    context.fillRect({0, 0, 20, 20}, Color::white());
    // restore() drops the clip set since save(), so the same fill now reaches column 15, which it
    // left clear before.
    context.restore();
    EXPECT_EQ(bitmap.pixel(5, 5), Color::white());
    EXPECT_EQ(bitmap.pixel(15, 5), Color::clear());
    // The same fill now reaches column 15, because restore() dropped the clip set after save().
    context.fillRect({0, 0, 20, 20}, Color::white());
    EXPECT_EQ(bitmap.pixel(15, 5), Color::white());
}

TEST(Bitmap, EncodesItsPixelsAsPngAndRefusesWhatItCouldNotAllocate) {
    Bitmap bitmap(300, 2);
    {
        GraphicsContext context(bitmap);
        context.fillRect({0, 0, 300, 1}, Color::rgb(1, 0.5, 0.25));
        context.fillRect({10, 1, 100, 1}, Color::rgb(0.2, 0.8, 0.4, 0.5));
    }
    ASSERT_TRUE(bitmap.isUsable());
    auto png = bitmap.pngData();
    ASSERT_TRUE(png);
    auto decoded = Image::decodePng(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 300);
    EXPECT_EQ(decoded->pixelHeight(), 2);
    // Read back, every pixel is the one encoded: opaque, translucent and clear.
    Bitmap back(300, 2);
    {
        GraphicsContext context(back);
        // The picture is drawn one to one onto a clear bitmap, so no scaling or background mixes
        // into the comparison.
        context.drawImage(*decoded, {0, 0, 300, 2});
    }
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{299, 0}, std::pair{10, 1}, std::pair{109, 1}, std::pair{5, 1}, std::pair{200, 1}}) {
        Color want = bitmap.pixel(x, y), got = back.pixel(x, y);
        // Colours may be one 8-bit step off after premultiplying and back; alpha is given under
        // half a step, so its byte must match.
        EXPECT_NEAR(got.red, want.red, 1.5 / 255) << x << "," << y;
        EXPECT_NEAR(got.green, want.green, 1.5 / 255) << x << "," << y;
        EXPECT_NEAR(got.blue, want.blue, 1.5 / 255) << x << "," << y;
        EXPECT_NEAR(got.alpha, want.alpha, 0.5 / 255) << x << "," << y;
    }

    // Past what an image surface holds: no pixels, nothing to read or encode.
    for (auto [w, h] : {std::pair{40000, 2}, std::pair{0, 5}}) {
        // 40000 is past the 32767 pixels cairo accepts on a side. Construction still succeeds, so
        // callers learn of the refusal from isUsable().
        Bitmap refused(w, h);
        EXPECT_FALSE(refused.isUsable()) << w << "x" << h;
        EXPECT_FALSE(refused.pngData());
        EXPECT_EQ(refused.pixel(0, 0), Color::clear());
    }
}

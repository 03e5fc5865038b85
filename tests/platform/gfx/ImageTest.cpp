/*
 * Checks how pictures are read, cut to their top rows, scaled, tinted and refused. The tests paint
 * a known picture, or write SVG or damaged bytes, into a temporary directory, load it as an Image,
 * and draw it into a second Bitmap whose pixels are compared. Refusals are checked by the exact
 * reason text, so rewording a message breaks them.
 */
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A PNG of four coloured quadrants, written through cairo.
std::string quadrantsPng(const TempDir& dir, int side) {
    Bitmap bitmap(side, side);
    {
        GraphicsContext context(bitmap);
        double h = side / 2.0;
        // Red is top left, green top right, blue bottom left and white bottom right; the tests
        // below tell the quadrants apart by these colours.
        context.fillRect({0, 0, h, h}, Color::rgb(1, 0, 0));
        context.fillRect({h, 0, h, h}, Color::rgb(0, 1, 0));
        context.fillRect({0, h, h, h}, Color::rgb(0, 0, 1));
        context.fillRect({h, h, h, h}, Color::white());
    }
    std::string path = dir / "quadrants.png";
    bitmap.writePng(path);
    return path;
}

// The top rows of a PNG, by both encoders: the same pixels as the whole
// decode, and the whole picture where no band can be cut.
TEST(Image, ThePngTopHoldsTheFirstRowsAsTheWholeDecodeHasThem) {
    TempDir dir;
    Bitmap bitmap(10, 8);
    {
        GraphicsContext context(bitmap);
        // Each row gets its own colour and an alpha from 0.5 up to 0.9375, so a shifted row or
        // lost alpha would show.
        for (int y = 0; y < 8; ++y)
            context.fillRect({0, double(y), 10, 1}, Color::rgb(y / 8.0, 1 - y / 8.0, 0.5, 0.5 + y / 16.0));
    }
    std::string path = dir / "rows.png";
    ASSERT_TRUE(bitmap.writePng(path));
    struct Case {
        int rows;
        int height;
    };
    for (const std::string& png : {readFile(path), *bitmap.pngData()}) {
        auto whole = Image::decodePng(png);
        ASSERT_TRUE(whole);
        // The row count is held between 1 and the picture's 8 rows: 0 gives 1, and 50 gives the
        // whole picture.
        for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{7, 7}, Case{8, 8}, Case{50, 8}}) {
            auto top = Image::decodePngTop(png, c.rows);
            ASSERT_TRUE(top) << c.rows;
            EXPECT_EQ(top->pixelWidth(), 10) << c.rows;
            ASSERT_EQ(top->pixelHeight(), c.height) << c.rows;
            EXPECT_EQ(top->size(), (Size{10, double(c.height)})) << c.rows;
            Bitmap a(10, c.height), b(10, c.height);
            // Both contexts are temporaries that end with their statement, before any pixel is
            // read. The whole decode is cropped by a source rectangle, so both draws stay
            // unscaled.
            GraphicsContext(a).drawImage(*top, {0, 0, 10, double(c.height)});
            GraphicsContext(b).drawImage(*whole, {0, 0, 10, double(c.height)}, {0, 0, 10, double(c.height)});
            for (int y = 0; y < c.height; ++y) EXPECT_EQ(a.pixel(4, y), b.pixel(4, y)) << c.rows << " " << y;
        }
    }
    std::string reason;
    EXPECT_FALSE(Image::decodePngTop("not a png at all, not at all", 3, &reason));
    EXPECT_EQ(reason, "is not PNG data");
    // Forty bytes keep the signature and the size header but no complete picture data, so the
    // failure comes from decoding and not from the signature test.
    const std::string cut = readFile(path).substr(0, 40);
    EXPECT_FALSE(Image::decodePngTop(cut, 3, &reason));
    EXPECT_EQ(reason, "does not decode as PNG");
}

TEST(Image, PngKeepsItsPixelSizeUntilGivenAnother) {
    TempDir dir;
    auto image = Image::read(quadrantsPng(dir, 64));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{64, 64}));
    EXPECT_EQ(image->pixelWidth(), 64);
    // Two points now span 64 pixels, so one point is 32 pixels and the source {1, 1, 1, 1} picks
    // pixels 32 to 63 both ways. The pixel count itself is unchanged.
    image->setSize({2, 2});
    // The source rectangle is in the image's points: the lower right point is white.
    Bitmap target(10, 10);
    GraphicsContext context(target);
    context.drawImage(*image, {0, 0, 10, 10}, {1, 1, 1, 1}, 0.5);
    Color c = target.pixel(5, 5);
    // The last argument of the draw is an opacity: alpha halves while the straight colour stays
    // white.
    EXPECT_NEAR(c.alpha, 0.5, 2 / 255.0);
    EXPECT_NEAR(c.red, 1, 2 / 255.0);
    EXPECT_NEAR(c.green, 1, 2 / 255.0);
    // Drawn at full opacity, this covers the half-clear white left by the first draw.
    context.drawImage(*image, {0, 0, 10, 10}, {0, 1, 1, 1}, 1);
    EXPECT_NEAR(target.pixel(5, 5).blue, 1, 2 / 255.0) << "the lower left quadrant";
    EXPECT_NEAR(target.pixel(5, 5).red, 0, 2 / 255.0);
}

TEST(Image, SmallDrawsStaySmooth) {
    TempDir dir;
    auto image = Image::read(quadrantsPng(dir, 512));
    ASSERT_TRUE(image);
    Bitmap target(16, 16);
    GraphicsContext context(target);
    // Each target pixel stands for 32 by 32 source pixels, and the quadrants meet at 8, so the
    // points read below lie well inside one colour.
    context.drawImage(*image, {0, 0, 16, 16});
    EXPECT_NEAR(target.pixel(3, 3).red, 1, 2 / 255.0);
    EXPECT_NEAR(target.pixel(12, 12).blue, 1, 2 / 255.0);
    EXPECT_NEAR(target.pixel(12, 3).green, 1, 2 / 255.0);
}

TEST(Image, RefusedFilesSayWhy) {
    TempDir dir;
    std::string good = readFile(quadrantsPng(dir, 8));
    std::string cut = good.substr(0, good.size() / 2);
    std::string huge = good;
    // The width is the big-endian number at bytes 16 to 19, so 0x50 in byte 18 adds 80 * 256 =
    // 20480 to the 8 already there. The header checksum no longer matches, yet the size is the
    // expected reason, so it is judged before decoding.
    huge[18] = 0x50; // 20,488 pixels wide by its header
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {{cut, "does not decode as PNG"},
                 {huge, "is larger than 16384 pixels a side"},
                 {"not a picture at all", "does not decode as SVG"},
                 {R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", "has no size"}};
    for (const Case& c : cases) {
        // The name has no extension, so the kind is told from the contents; bytes that are not PNG
        // are tried as SVG, as the third reason shows.
        writeFile(dir / "x", c.bytes);
        std::string reason;
        EXPECT_FALSE(Image::read(dir / "x", &reason));
        EXPECT_EQ(reason, c.reason);
    }
    std::string reason;
    EXPECT_FALSE(Image::read(dir / "missing", &reason));
    EXPECT_EQ(reason, "cannot be read");
}

TEST(Image, SvgHasItsIntrinsicSizeAndTintsKeepCoverage) {
    TempDir dir;
    writeFile(
        dir / "a.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20"><rect width="20" height="20" fill="#123456"/></svg>)");
    auto image = Image::read(dir / "a.svg");
    ASSERT_TRUE(image);
    // With no width or height given, the size comes from the viewBox.
    EXPECT_EQ(image->size(), (Size{40, 20}));
    // Tinting returns another image: the fill colour is replaced, while the alpha at each pixel is
    // kept.
    Image tinted = image->tinted(Color::rgb(1, 0.5, 0));
    EXPECT_EQ(tinted.size(), image->size());
    Bitmap target(40, 20);
    GraphicsContext context(target);
    context.drawImage(tinted, {0, 0, 40, 20});
    EXPECT_NEAR(target.pixel(10, 10).green, 0.5, 2 / 255.0);
    EXPECT_NEAR(target.pixel(10, 10).alpha, 1, 2 / 255.0);
    EXPECT_EQ(target.pixel(30, 10).alpha, 0) << "unpainted stays clear";
}

} // namespace
} // namespace platform

/*
 * Checks the way from a picture file to packed RGB pixels for text recognition: decoding, laying
 * transparency over white, shrinking and turning upright. Most tests write a file to a TempDir and
 * pass it to decodeDownscaled with a limit for the longer edge. BoxDownscaler and the orientation
 * functions are also tested alone, on pictures of a few pixels whose results can be worked out by
 * hand.
 */
#include "tools/screen-ocr/ImageDecoder.h"

#include "tests/support/TempDir.h"
#include "tests/tools/screen-ocr/TextPicture.h"
#include "tools/screen-ocr/BoxDownscaler.h"
#include "tools/screen-ocr/ImageOrientation.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace tools {
namespace {

using vesk::test::TextPicture;

TEST(DecodeDownscaled, LongerEdgeBoundedAndNeverEnlarged) {
    vesk::test::TempDir dir;
    struct Case {
        int width, height, maxEdge, expectedWidth, expectedHeight;
    };
    // The longer edge is brought to the limit and the other follows: 1000 by 3000 is scaled by
    // 1600/3000, and 533.3 becomes 533. The last two cases are at or under the limit and keep
    // their size.
    const Case cases[] = {
        {4000, 1000, 1600, 1600, 400},
        {1000, 3000, 1600, 533, 1600},
        {300, 100, 1600, 300, 100},
        {1600, 900, 1600, 1600, 900},
    };
    for (const auto& c : cases) {
        TextPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        vesk::test::writePng(picture, dir / "p.png");
        auto image = decodeDownscaled(dir / "p.png", c.maxEdge);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(image->height, c.expectedHeight) << c.width << "x" << c.height;
        // Three bytes a pixel, with no padding at the end of a row.
        EXPECT_EQ(image->rgb.size(), static_cast<std::size_t>(image->width) * image->height * 3);
    }
}

TEST(DecodeDownscaled, OrientationTurnsThePictureUpright) {
    vesk::test::TempDir dir;
    TextPicture picture;
    picture.width = 200;
    picture.height = 100;
    vesk::test::writeTurnedJpeg(picture, dir / "turned.jpg");
    auto image = decodeDownscaled(dir / "turned.jpg", 1600);
    ASSERT_TRUE(image);
    // The sides differ, so a picture left lying on its side would show as 100 by 200.
    EXPECT_EQ(image->width, 200);
    EXPECT_EQ(image->height, 100);
}

TEST(DecodeDownscaled, TransparencyLiesOverWhite) {
    vesk::test::TempDir dir;
    TextPicture picture;
    picture.width = 10;
    picture.height = 10;
    picture.transparentBackground = true;
    vesk::test::writePng(picture, dir / "clear.png");
    auto image = decodeDownscaled(dir / "clear.png", 1600);
    ASSERT_TRUE(image);
    for (auto byte : image->rgb) ASSERT_EQ(byte, 255);
}

// Wrong content, an empty file and a missing file all give the same empty result, so a caller
// cannot tell them apart.
TEST(DecodeDownscaled, NotAPictureGivesNothing) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "text.png", "not a png at all");
    vesk::test::writeFile(dir / "empty.png", "");
    EXPECT_FALSE(decodeDownscaled(dir / "text.png", 1600));
    EXPECT_FALSE(decodeDownscaled(dir / "empty.png", 1600));
    EXPECT_FALSE(decodeDownscaled(dir / "missing.png", 1600));
}

// Writes a PNG with libpng in the given layout; `rows` holds its samples as stored.
void writeRawPng(const std::string& path, int width, int height, int bitDepth, int colourType, bool interlaced,
                 const std::vector<std::vector<png_byte>>& rows, const std::vector<png_color>& palette = {},
                 const std::vector<png_byte>& transparency = {}) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The header has to be set before the palette and the transparency, which belong to its colour
    // type.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!transparency.empty()) png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    // libpng keeps these row pointers without copying the pixels, so starts and rows have to live
    // until png_write_png returns. Rows are given whole even when interlaced; libpng splits them
    // into passes.
    std::vector<png_bytep> starts;
    for (const auto& row : rows) starts.push_back(const_cast<png_bytep>(row.data()));
    png_set_rows(png, info, starts.data());
    // The identity transform writes the samples as they stand, so packed bits and 16-bit pairs
    // must already be in PNG order.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST(DecodeDownscaled, EveryPngLayoutGivesTheSamePixels) {
    vesk::test::TempDir dir;
    // Two by two: black, white / red, nothing (transparent, so white) where the layout can say so.
    struct Case {
        const char* name;
        int bitDepth, colourType;
        bool interlaced;
        std::vector<std::vector<png_byte>> rows;
        std::vector<png_color> palette;
        std::vector<png_byte> transparency;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<std::uint8_t> blackWhiteGrey{0, 0, 0, 255, 255, 255, 128, 128, 128, 255, 255, 255};
    const std::vector<std::uint8_t> withRed{0, 0, 0, 255, 255, 255, 255, 0, 0, 255, 255, 255};
    // The layouts without red use grey 128 in its place, or black for grey1, whose byte 0x40
    // starts with the bits 0 and 1: black, then white. In the palette case the fourth entry is
    // blue with alpha 0 and has to come out white, as does the hidden 9, 9, 9 in rgba, so colour
    // under full transparency must not show.
    const Case cases[] = {
        {"grey1", 1, PNG_COLOR_TYPE_GRAY, false, {{0x40}, {0x40}}, {}, {}, {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"grey8", 8, PNG_COLOR_TYPE_GRAY, false, {{0, 255}, {128, 255}}, {}, {}, blackWhiteGrey},
        {"greyAlpha", 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {{0, 255, 255, 255}, {128, 255, 0, 0}}, {}, {}, blackWhiteGrey},
        {"palette",
         8,
         PNG_COLOR_TYPE_PALETTE,
         false,
         {{0, 1}, {2, 3}},
         {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}},
         {255, 255, 255, 0},
         withRed},
        {"rgb16",
         16,
         PNG_COLOR_TYPE_RGB,
         false,
         {{0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255}, {255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255}},
         {},
         {},
         withRed},
        {"rgba", 8, PNG_COLOR_TYPE_RGB_ALPHA, false, {{0, 0, 0, 255, 9, 9, 9, 0}, {255, 0, 0, 255, 0, 0, 0, 0}}, {}, {}, withRed},
        {"interlaced", 8, PNG_COLOR_TYPE_RGB, true, {{0, 0, 0, 255, 255, 255}, {255, 0, 0, 255, 255, 255}}, {}, {}, withRed},
    };
    for (const auto& c : cases) {
        std::string path = dir / (std::string(c.name) + ".png");
        writeRawPng(path, 2, 2, c.bitDepth, c.colourType, c.interlaced, c.rows, c.palette, c.transparency);
        auto image = decodeDownscaled(path, 1600);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width, 2) << c.name;
        EXPECT_EQ(image->rgb, c.expected) << c.name;
    }
}

TEST(DecodeDownscaled, LargeInterlacedPngIsShrunkToo) {
    vesk::test::TempDir dir;
    std::vector<std::vector<png_byte>> rows(300, std::vector<png_byte>(400 * 3, 0));
    // The lower half turns white. At ten to one the edge at row 150 falls between output rows 14
    // and 15, so no output pixel mixes the two.
    for (int y = 150; y < 300; ++y)
        std::fill(rows[static_cast<std::size_t>(y)].begin(), rows[static_cast<std::size_t>(y)].end(), 255);
    writeRawPng(dir / "tall.png", 400, 300, 8, PNG_COLOR_TYPE_RGB, true, rows);
    auto image = decodeDownscaled(dir / "tall.png", 40);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 30);
    EXPECT_EQ(image->rgb.front(), 0);
    EXPECT_EQ(image->rgb.back(), 255);
}

TEST(DecodeDownscaled, OtherFormatsAreShrunkByTheSystemLoaders) {
    vesk::test::TempDir dir;
    // Left half black, right half white.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3200, 800);
    gdk_pixbuf_fill(pixbuf, 0xffffffff);
    // The sub-pixbuf shares its pixels with the parent, so filling it blackens the left half of
    // the picture itself. The unref below drops only the view.
    GdkPixbuf* left = gdk_pixbuf_new_subpixbuf(pixbuf, 0, 0, 1600, 800);
    gdk_pixbuf_fill(left, 0x000000ff);
    g_object_unref(left);
    for (const char* format : {"bmp", "tiff"}) {
        std::string path = dir / (std::string("wide.") + format);
        ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), format, nullptr, nullptr)) << format;
        auto image = decodeDownscaled(path, 1600);
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->width, 1600) << format;
        EXPECT_EQ(image->height, 400) << format;
        EXPECT_EQ(image->rgb.front(), 0) << format;
        EXPECT_EQ(image->rgb.back(), 255) << format;
    }
    g_object_unref(pixbuf);
}

TEST(BoxDownscaler, EachPixelIsTheMeanOfThoseItCovers) {
    struct Case {
        PixelSize source, target;
        std::vector<std::uint8_t> grey; // one value a pixel, given as red, green and blue alike
        std::vector<std::uint8_t> expected;
    };
    // In the first case the left pixel covers 0, 100, 20 and 0, mean 30; the right one covers 200,
    // 40, 255 and 255, mean 187.5, rounded up to 188. The third case is uneven in height: two rows
    // share the first output pixel and the last row makes the second. Equal sizes leave the values
    // alone.
    const Case cases[] = {
        {{4, 2}, {2, 1}, {0, 100, 200, 40, 20, 0, 255, 255}, {30, 188}},
        {{3, 1}, {2, 1}, {10, 20, 90}, {15, 90}}, // uneven shares: two pixels, then one
        {{2, 3}, {1, 2}, {0, 0, 60, 60, 100, 200}, {30, 150}},
        {{2, 2}, {2, 2}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // Rows go in from top to bottom, and take is called after the last one.
        BoxDownscaler scaler(c.source, c.target);
        for (int y = 0; y < c.source.height; ++y) {
            std::vector<std::uint8_t> row;
            for (int x = 0; x < c.source.width; ++x)
                row.insert(row.end(), 3, c.grey[static_cast<std::size_t>(y * c.source.width + x)]);
            scaler.addRow(row.data(), 3);
        }
        DecodedImage image = scaler.take();
        std::vector<std::uint8_t> grey;
        for (std::size_t i = 0; i < image.rgb.size(); i += 3) grey.push_back(image.rgb[i]);
        EXPECT_EQ(grey, c.expected);
        EXPECT_EQ(image.width, c.target.width);
        EXPECT_EQ(image.height, c.target.height);
    }
}

TEST(ImageOrientation, TagIsReadInBothByteOrders) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, where a plain literal would end at the first one. Data
    // that is cut short, out of range or of another kind gives 1, the value that leaves a picture
    // as it is.
    const std::pair<std::string, int> cases[] = {
        {"II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"s, 6},
        {"MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0"s, 8},
        {"II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x09\0\0\0"s, 1}, // no such orientation
        {"II*\0\x08\0\0\0\x01\0\x12\x01\x03\0"s, 1},                     // entry cut short
        {"II*\0\xff\0\0\0"s, 1},                                         // directory beyond the end
        {"XX*\0\x08\0\0\0"s, 1},
    };
    for (const auto& [tiff, expected] : cases) EXPECT_EQ(exifOrientation(tiff), expected) << expected;
}

TEST(ImageOrientation, EachTagStandsThePictureUpright) {
    // Three by two, pixels numbered 0 to 5 in reading order.
    DecodedImage stored{3, 2, {}};
    // All three channels of a pixel hold its number, so one byte a pixel is enough to follow where
    // it went.
    for (std::uint8_t i = 0; i < 6; ++i) stored.rgb.insert(stored.rgb.end(), 3, i);
    // The stored rows are 0 1 2 and 3 4 5. Tag 6 is a quarter turn clockwise: the left column,
    // read upwards, becomes the top row, giving 3 0, then 4 1, then 5 2.
    const std::pair<int, std::vector<std::uint8_t>> cases[] = {
        {1, {0, 1, 2, 3, 4, 5}}, {2, {2, 1, 0, 5, 4, 3}}, {3, {5, 4, 3, 2, 1, 0}}, {4, {3, 4, 5, 0, 1, 2}},
        {5, {0, 3, 1, 4, 2, 5}}, {6, {3, 0, 4, 1, 5, 2}}, {7, {5, 2, 4, 1, 3, 0}}, {8, {2, 5, 1, 4, 0, 3}},
    };
    for (const auto& [orientation, expected] : cases) {
        DecodedImage upright = oriented(stored, orientation);
        // Tags 5 to 8 swap the sides, so three by two becomes two by three.
        EXPECT_EQ(upright.width, orientation >= 5 ? 2 : 3) << orientation;
        std::vector<std::uint8_t> order;
        for (std::size_t i = 0; i < upright.rgb.size(); i += 3) order.push_back(upright.rgb[i]);
        EXPECT_EQ(order, expected) << orientation;
    }
}

} // namespace
} // namespace tools

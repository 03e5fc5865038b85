#include "tools/screen-ocr/ImageDecoder.h"

#include "tests/support/TempDir.h"
#include "tests/tools/screen-ocr/TextPicture.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

using vesk::test::TextPicture;

TEST(DecodeDownscaled, LongerEdgeBoundedAndNeverEnlarged) {
    vesk::test::TempDir dir;
    struct Case {
        int width, height, maxEdge, expectedWidth, expectedHeight;
    };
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

TEST(DecodeDownscaled, NotAPictureGivesNothing) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "text.png", "not a png at all");
    vesk::test::writeFile(dir / "empty.png", "");
    EXPECT_FALSE(decodeDownscaled(dir / "text.png", 1600));
    EXPECT_FALSE(decodeDownscaled(dir / "empty.png", 1600));
    EXPECT_FALSE(decodeDownscaled(dir / "missing.png", 1600));
}

} // namespace
} // namespace tools

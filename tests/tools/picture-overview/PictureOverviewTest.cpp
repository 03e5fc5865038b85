/*
 * Tests reading and drawing within the process, without the program around them. Pictures of one
 * colour are written to a TempDir, read back with readOverviewPicture and drawn with drawOverview;
 * the colours are then searched for in the bitmap to measure each picture's place. A picture that
 * cannot be read gives an empty result and a reason, and the later tests check that wording.
 */
#include "tests/support/TempDir.h"
#include "tests/tools/picture-overview/OverviewFixtures.h"
#include "tools/picture-overview/PictureOverview.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

using platform::Color;

const Color red = Color::rgb(1, 0, 0);
const Color blue = Color::rgb(0, 0, 1);

// EXPECT is used because ASSERT works only in functions that return void. After a failed read the
// test goes on with an empty picture.
tools::OverviewPicture picture(TempDir& dir, const std::string& name, int width, int height, const Color& color) {
    writeFile(dir / name, solidPng(width, height, color));
    std::string reason;
    auto read = tools::readOverviewPicture(dir / name, reason);
    EXPECT_TRUE(read) << reason;
    return read.value_or(tools::OverviewPicture{});
}

// Whether any pixel of the rectangle is light, as the names are on the dark ground.
bool hasLightPixels(const platform::Bitmap& bitmap, const platform::Rect& rect) {
    for (int y = int(rect.minY()); y < int(rect.maxY()); ++y)
        for (int x = int(rect.minX()); x < int(rect.maxX()); ++x)
            if (bitmap.pixel(x, y).red > 0.5) return true;
    return false;
}

TEST(PictureOverview, ReadsAPictureNamedByItsFileName) {
    TempDir dir;
    // Reading keeps the full 1368 by 168 pixels; halving is left to drawOverview.
    auto read = picture(dir, "A1-dormant.png", 1368, 168, red);
    EXPECT_EQ(read.name, "A1-dormant.png");
    EXPECT_EQ(read.image.pixelWidth(), 1368);
    EXPECT_EQ(read.image.pixelHeight(), 168);
}

TEST(PictureOverview, EachPictureLandsAtHalfSizeInItsColumnWithItsNameUnderIt) {
    TempDir dir;
    std::vector<tools::OverviewPicture> pictures{picture(dir, "red.png", 200, 40, red), picture(dir, "blue.png", 160, 120, blue)};
    platform::Bitmap overview = tools::drawOverview(pictures);
    ASSERT_TRUE(overview.isUsable());

    auto redBounds = boundsOf(overview, red), blueBounds = boundsOf(overview, blue);
    // Both have to be found before they are dereferenced below.
    ASSERT_TRUE(redBounds && blueBounds);
    // 200 by 40 is drawn at 100 by 20, and 160 by 120 at 80 by 60.
    EXPECT_EQ(redBounds->size(), (platform::Size{100, 20}));
    EXPECT_EQ(blueBounds->size(), (platform::Size{80, 60}));
    EXPECT_EQ(redBounds->y, blueBounds->y) << "tops aligned";
    EXPECT_GT(blueBounds->x, redBounds->maxX()) << "side by side, in order";
    EXPECT_NEAR(overview.width() - blueBounds->maxX(), redBounds->x, 1) << "equal margins";

    for (const auto& bounds : {*redBounds, *blueBounds}) {
        // The name is looked for in the 24 rows under each picture, within its own width, so a
        // neighbour's name cannot stand in for it. The strip above reaches up to the canvas edge
        // and has to stay dark.
        platform::Rect below{bounds.x, bounds.maxY(), bounds.width, 24};
        EXPECT_TRUE(hasLightPixels(overview, below)) << "a name under the picture at x " << bounds.x;
        platform::Rect above{bounds.x, 0, bounds.width, bounds.y};
        EXPECT_FALSE(hasLightPixels(overview, above));
    }
    EXPECT_GT(overview.height(), blueBounds->maxY() + 24 - 1) << "room for the tallest picture's name";
}

struct UnreadableCase {
    const char* what;
    std::string bytes;
    const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.what; }

class UnreadablePictures : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadablePictures, SayWhy) {
    TempDir dir;
    writeFile(dir / "bad.png", GetParam().bytes);
    std::string reason;
    EXPECT_FALSE(tools::readOverviewPicture(dir / "bad.png", reason));
    EXPECT_EQ(reason, GetParam().reason);
}

// Empty and text files fail as not being PNG at all. The truncated one keeps its signature and
// header, so it gets the other reason.
INSTANTIATE_TEST_SUITE_P(Files, UnreadablePictures,
                         ::testing::Values(UnreadableCase{"empty", "", "is not PNG data"},
                                           UnreadableCase{"text", "not a picture at all, but text", "is not PNG data"},
                                           UnreadableCase{"truncated", solidPng(40, 20, red).substr(0, 40),
                                                          "does not decode as PNG"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(PictureOverview, AMissingFileCannotBeRead) {
    TempDir dir;
    std::string reason;
    EXPECT_FALSE(tools::readOverviewPicture(dir / "missing.png", reason));
    EXPECT_EQ(reason, "cannot be read");
    // A path that exists but is a folder gives the same reason as a missing file.
    EXPECT_FALSE(tools::readOverviewPicture(dir.path(), reason)) << "a folder";
    EXPECT_EQ(reason, "cannot be read");
}

} // namespace
} // namespace vesk::test

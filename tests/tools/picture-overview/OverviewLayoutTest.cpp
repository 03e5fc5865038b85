/*
 * Checks the geometry of the overview without drawing anything: tiles, each a picture size and a
 * caption size, go into layOutOverview, and the places and canvas that come back are measured. One
 * parameterised test walks the columns from left to right and carries the end of each column to
 * the next; a separate test looks at the height.
 */
#include "tools/picture-overview/OverviewLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

namespace vesk::test {
namespace {

using platform::Rect;
using platform::Size;
using tools::OverviewTile;

// A place holds only the caption's corner; its size comes from the tile at the same index.
Rect captionRect(const tools::OverviewPlace& place, const OverviewTile& tile) {
    return {place.caption.x, place.caption.y, tile.caption.width, tile.caption.height};
}

// Strict on all four sides, so a rectangle that touches the canvas edge fails and some margin is
// required.
bool inside(const Rect& rect, Size canvas) {
    return rect.minX() > 0 && rect.minY() > 0 && rect.maxX() < canvas.width && rect.maxY() < canvas.height;
}

struct LayoutCase {
    const char* what;
    std::vector<OverviewTile> tiles;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase. Failures then show the label.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.what; }

class OverviewLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OverviewLayoutCases, PutsThePicturesInOneRowWithTheirNamesUnderThem) {
    const auto& tiles = GetParam().tiles;
    auto layout = tools::layOutOverview(tiles);
    ASSERT_EQ(layout.places.size(), tiles.size());
    EXPECT_EQ(layout.canvas.width, std::ceil(layout.canvas.width)) << "whole pixels";
    EXPECT_EQ(layout.canvas.height, std::ceil(layout.canvas.height));

    // Starting at 0 makes the first picture stand clear of the left edge.
    double columnEnd = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto& place = layout.places[i];
        Rect picture = place.picture, caption = captionRect(place, tiles[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(picture.size(), tiles[i].picture) << "drawn at the size given";
        EXPECT_EQ(picture.x, std::floor(picture.x)) << "starts on a pixel";
        EXPECT_EQ(picture.y, layout.places[0].picture.y) << "tops aligned";
        EXPECT_EQ(caption.x, picture.x) << "the name under its picture";
        EXPECT_GT(caption.minY(), picture.maxY());
        EXPECT_TRUE(inside(picture, layout.canvas));
        EXPECT_TRUE(inside(caption, layout.canvas));
        EXPECT_GT(picture.minX(), columnEnd) << "clear of the column before, its name included";
        // The wider of picture and name ends the column: a picture 20 wide with a name 150 wide
        // pushes the next picture past the name.
        columnEnd = std::max(picture.maxX(), caption.maxX());
    }
    // Equal margins left and right, so the row sits in the middle.
    const auto& first = layout.places.front().picture;
    // columnEnd now belongs to the last column. The tolerance allows for a canvas width rounded up
    // to a whole pixel.
    EXPECT_NEAR(layout.canvas.width - columnEnd, first.x, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, OverviewLayoutCases,
    ::testing::Values(LayoutCase{"one", {{{684, 84}, {80, 16}}}},
                      LayoutCase{"pictures of different heights",
                                 {{{684, 84}, {80, 16}}, {{684, 380.5}, {120, 16}}, {{653, 295}, {140, 16}}}},
                      LayoutCase{"a name wider than its picture", {{{20, 10}, {150, 16}}, {{30, 40}, {20, 16}}}},
                      LayoutCase{"half-pixel widths", {{{50.5, 20.5}, {10, 16}}, {{33.5, 12}, {10, 16}}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "half-pixel widths" becomes
        // half_pixel_widths.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(OverviewLayout, TheCanvasHoldsTheTallestPictureAndItsName) {
    auto layout = tools::layOutOverview({{{100, 40}, {60, 16}}, {{100, 300}, {60, 16}}, {{100, 60}, {60, 16}}});
    // The tallest picture is in the middle, so a height taken from the first or last tile would
    // fail. The 16 below is its caption height.
    const auto& tallest = layout.places[1];
    double bottomMargin = layout.canvas.height - (tallest.caption.y + 16);
    EXPECT_NEAR(bottomMargin, tallest.picture.y, 1) << "as much room below the tallest name as above the pictures";
}

} // namespace
} // namespace vesk::test

/*
 * Converts points and rectangles between y-down and y-up coordinates about the main display's
 * bottom edge, then tests containment in the y-up form.
 */
#include "platform/desktop/Geometry.h"
#include "platform/desktop/Screen.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::desktop;

TEST(Geometry, TopLeftAndBottomLeftTurnIntoEachOtherAboutTheMainDisplay) {
    std::vector<Screen> screens = {Screen{1, {0, 0, 1512, 982}, 2, 32, {}, {}}, Screen{2, {1512, -98, 1920, 1080}, 1, 0, {}, {}}};
    double bottom = mainDisplayBottom(screens);
    EXPECT_EQ(bottom, 982);
    EXPECT_EQ(mainDisplayBottom({}), 0);
    EXPECT_EQ(bottomLeftFromTopLeft(Point{10, 0}, bottom), (Point{10, 982}));
    // A rectangle's origin moves from its top edge to its bottom edge, so its height counts too:
    // 982 - (-98) - 1080 = 0.
    EXPECT_EQ(bottomLeftFromTopLeft(screens[1].frame, bottom), (Rect{1512, 0, 1920, 1080}));
    EXPECT_EQ(bottomLeftFromTopLeft(Rect{0, 0, 660, 32}, bottom), (Rect{0, 950, 660, 32}));
    for (Rect r : {Rect{3, 7, 20, 40}, Rect{-5, -1200, 10, 10}})
        EXPECT_EQ(topLeftFromBottomLeft(bottomLeftFromTopLeft(r, bottom), bottom), r);
    EXPECT_EQ(topLeftFromBottomLeft(Point{4, 1}, bottom), (Point{4, 981}));
}

// With y up the kept edges are x = 0 and y = 50, so a point is inside for x in [0, 100) and y in
// (0, 50]; adjoining rectangles then never both claim a shared edge.
TEST(Geometry, TheYUpTestKeepsTheTopAndLeftEdges) {
    Rect frame{0, 0, 100, 50}; // y up: the bottom edge at 0, the top at 50
    struct Case {
        Point point;
        bool inside;
    } cases[] = {
        {{0, 50}, true},                       // top left corner
        {{99.9, 0.1}, true}, {{10, 0}, false}, // bottom edge
        {{100, 10}, false},                    // right edge
        {{-0.1, 10}, false}, {{10, 50.1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(containsYUp(frame, c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(containsYUp(Rect{0, 0, 0, 50}, Point{0, 10})) << "an empty rectangle holds nothing";
}

} // namespace

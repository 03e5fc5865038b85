/*
 * Paints the companion's tab row and tip on a 400 by 120 point canvas and checks the pixels.
 * toolsView builds a view with three tabs and a tip frame, each test adjusts it, and paint draws a
 * new bitmap from the view's current state. Frames are given in points. A pixel's alpha runs from
 * 0 to 1, but maxAlpha answers on a 0 to 255 scale, which is why some expected alphas are
 * multiplied by 255.
 */
#include "CompanionTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

const Rect tip{20, 60, 360, 44};

std::shared_ptr<NotchView> toolsView() {
    auto view = test::companionView(400, 120);
    view->controls["cmp.tab.type"] = {20, 10, 110, 34};
    view->controls["cmp.tab.dict"] = {140, 10, 110, 34};
    view->controls["cmp.tab.talk"] = {260, 10, 110, 34};
    view->controls["cmp.tip"] = tip;
    view->companionView = CompanionView{};
    return view;
}

platform::Bitmap paint(NotchView& view) {
    Canvas canvas(400, 120);
    view.drawCompanionTools(canvas.context);
    return canvas.bitmap;
}

TEST(CompanionTools, TalkIsTheLightPillAndPressWashesFollowTheInk) {
    struct Case {
        std::optional<std::string> pressed;
        double x;
        // The press wash has alpha 0.12. Over the 0.1 pill it gives 0.12 + 0.1 × 0.88 = 0.208,
        // still white; over the opaque talk pill it is dark and lowers red to 245 / 255 × 0.88,
        // about 0.85.
        double alpha;
        double red;
    } cases[] = {
        {std::nullopt, 362, 1, 245 / 255.0},
        {"cmp.tab.talk", 362, 1, 245 / 255.0 * 0.88},
        {std::nullopt, 122, 0.1, 1},
        {"cmp.tab.type", 122, 0.12 + 0.1 * 0.88, 1},
    };
    for (const Case& c : cases) {
        auto view = toolsView();
        view->cmpPressed = c.pressed;
        // x 362 and 122 lie 8 points inside the right ends of the talk and type tabs (370 and
        // 130), at mid height.
        platform::Color pixel = test::pixelAt(paint(*view), c.x, 27);
        EXPECT_NEAR(pixel.alpha, c.alpha, 6 / 255.0) << c.x << " " << c.pressed.value_or("-");
        EXPECT_NEAR(pixel.red, c.red, 8 / 255.0) << c.x << " " << c.pressed.value_or("-");
    }
}

TEST(CompanionTools, MissingTabLeavesAGapAndNarrowTabsHaveNoLabel) {
    auto view = toolsView();
    view->controls.erase("cmp.tab.dict");
    view->controls["cmp.tab.type"] = {20, 10, 42, 34};
    platform::Bitmap bitmap = paint(*view);
    EXPECT_EQ(test::maxAlpha(bitmap, {140, 10, 110, 34}), 0);
    EXPECT_GT(test::maxAlpha(bitmap, {29, 19, 15, 16}), 100) << "the symbol stays";
    EXPECT_LE(test::maxAlpha(bitmap, {50, 12, 10, 30}), 0.1 * 255 + 6) << "no label room, only the pill";
    EXPECT_GT(test::maxAlpha(bitmap, {290, 12, 60, 30}), 250) << "the talk tab";
}

TEST(CompanionTools, TipIsCentredWithItsKeycapAndNeedsAModel) {
    auto view = toolsView();
    platform::Bitmap bitmap = paint(*view);
    // The tip starts at y 60, so the first line is sought in y 60 to 82 and the second from 82
    // down.
    Rect first = test::inkIn(bitmap, {0, tip.minY(), 400, 22});
    EXPECT_NEAR(first.midX(), tip.midX(), 2);
    Rect second = test::inkIn(bitmap, {0, tip.minY() + 22, 400, 30});
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NEAR(second.midX(), tip.midX(), 2);
    EXPECT_NEAR(test::maxAlpha(bitmap, {0, tip.minY() + 22, 400, 30}), 0.62 * 255, 8);

    view->companionView->keyTalk = "F5";
    Rect shorter = test::inkIn(paint(*view), {0, tip.minY(), 400, 22});
    EXPECT_LT(shorter.width, first.width - 10);
    EXPECT_NEAR(shorter.midX(), tip.midX(), 2);

    // Without a companion model the tip frame in controls is not enough to draw anything.
    view->companionView.reset();
    EXPECT_EQ(test::maxAlpha(paint(*view), {0, tip.minY(), 400, 60}), 0);
}

TEST(CompanionTools, NarrowTipOverflowsTheFirstLineAndCutsTheSecond) {
    auto view = toolsView();
    view->controls["cmp.tip"] = {150, 60, 100, 44};
    // Text far wider than the 100 point frame forces the cut; the bounds below allow 1 point of
    // spill on each side.
    view->tokens.strings["cmp.tipMore"] = std::string(10'000, 'x');
    platform::Bitmap bitmap = paint(*view);
    Rect first = test::inkIn(bitmap, {0, 60, 400, 22});
    EXPECT_LT(first.minX(), 150);
    EXPECT_GT(first.maxX(), 250);
    Rect second = test::inkIn(bitmap, {0, 82, 400, 30});
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GE(second.minX(), 149);
    EXPECT_LE(second.maxX(), 251);
}

} // namespace
} // namespace notch

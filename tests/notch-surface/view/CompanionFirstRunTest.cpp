/*
 * Paints the first-run panel and checks its step rows, key cap, confirm button and face. One
 * helper builds a view with all control frames and a given step, and another paints it, so each
 * test changes one thing and paints again. Expected strengths come from a 0.1 band under the
 * current row with further washes over it. The face is checked through a spy that records the
 * rectangle and time it was asked to paint.
 */
#include "CompanionTestSupport.h"

#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/layout/CompanionSizing.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

// Rows are 34 high and 40 apart; the third ends at y = 214, above the button's top at 226.
Rect row(int i) { return {20, 100 + 40.0 * i, 360, 34}; }

// The step counts from 0 and picks the row that is current.
std::shared_ptr<NotchView> firstRunView(int step) {
    auto view = test::companionView(400, 280);
    view->controls["cmp.first"] = {10, 10, 380, 260};
    view->controls["cmp.first.face"] = {20, 20, 40, 40};
    view->controls["cmp.first.title"] = {70, 20, 300, 30};
    view->controls["cmp.first.sub"] = {70, 55, 300, 20};
    for (int i = 0; i < 3; ++i) view->controls["cmp.first.row." + std::to_string(i)] = row(i);
    view->controls["cmp.first.ok"] = {280, 226, 100, 32};
    CompanionView model;
    model.firstRunStep = step;
    view->companionView = model;
    return view;
}

platform::Bitmap paint(NotchView& view) {
    Canvas canvas(400, 280);
    // Passes no model, so a view without one can be painted as well.
    view.drawCompanionFirstRun(canvas.context);
    return canvas.bitmap;
}

TEST(CompanionFirstRun, OnlyTheCurrentRowHasTheBandAndLightInk) {
    auto view = firstRunView(1);
    platform::Bitmap bitmap = paint(*view);
    for (int i = 0; i < 3; ++i) {
        bool current = i == 1;
        // Three points in from the right edge lies beyond both the sentence and the key cap, so
        // only the band can show here.
        EXPECT_NEAR(test::pixelAt(bitmap, row(i).maxX() - 3, row(i).midY()).alpha, current ? 0.1 : 0, 6 / 255.0) << i;
        // Measured from 36 points in, where the sentence stands. A row that is not current has ink
        // at 62 per cent, about 158 of 255.
        int sentence = test::maxAlpha(bitmap, {row(i).minX() + 36, row(i).minY(), 200, row(i).height});
        EXPECT_NEAR(sentence, current ? 255 : 0.62 * 255, 8) << i;
    }
    // A step past the last row marks none as current.
    view->companionView->firstRunStep = 7;
    platform::Bitmap none = paint(*view);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(test::pixelAt(none, row(i).maxX() - 3, row(i).midY()).alpha, 0) << i;
}

TEST(CompanionFirstRun, KeyCapSitsInsideTheRowAndTheSentenceStopsBeforeIt) {
    auto view = firstRunView(0);
    view->companionView->keyType = "K";
    // Far too long for the row, so the sentence has to be cut and its end shows where its room
    // stops.
    view->tokens.strings["cmp.firstClick"] = std::string(500, 'W');
    platform::Bitmap bitmap = paint(*view);
    Rect r = row(0);
    // Must match the cap's own font and padding, because the sample points below are measured from
    // this width.
    double capW = LayoutEngine::cmpTextW("K", view->tokens.uiFont(11.5, platform::FontWeight::semibold)) + 10;
    // The cap's fill just inside its right edge, and just inside and outside its top.
    EXPECT_NEAR(test::pixelAt(bitmap, r.maxX() - 10.5, r.midY()).alpha, 0.12 + 0.1 * 0.88, 6 / 255.0);
    // The cap is 18 high, so it reaches 9 points either side of the middle: 8.75 is inside and
    // 9.25 outside. Inside, 0.12 over the 0.1 band gives 0.208.
    EXPECT_NEAR(test::pixelAt(bitmap, r.maxX() - 10 - capW / 2, r.midY() - 8.75).alpha, 0.12 + 0.1 * 0.88, 6 / 255.0);
    EXPECT_NEAR(test::pixelAt(bitmap, r.maxX() - 10 - capW / 2, r.midY() - 9.25).alpha, 0.1, 6 / 255.0) << "18 high";
    EXPECT_NEAR(test::pixelAt(bitmap, r.maxX() - 9.5, r.midY()).alpha, 0.1, 6 / 255.0) << "10 in from the row's edge";
    // The threshold of 0.2 leaves out the band at 0.1, so what is found is the sentence.
    Rect sentence = test::inkIn(bitmap, {r.minX() + 30, r.minY(), r.maxX() - 10 - capW - r.minX() - 30, r.height}, 0.2);
    EXPECT_LE(sentence.maxX(), r.maxX() - 10 - capW - 8 + 1);
    EXPECT_LE(test::maxAlpha(bitmap, {r.maxX() - 10 - capW - 7.5, r.minY() + 4, 7, r.height - 8}), 0.1 * 255 + 6)
        << "the 8-point gap holds only the band";
}

TEST(CompanionFirstRun, GotItCapsuleTakesTheDarkWashWhenPressed) {
    auto view = firstRunView(0);
    // The sample is at mid-height and 10 points inside the button's left edge, away from its
    // label.
    EXPECT_NEAR(test::pixelAt(paint(*view), 290, 242).red, 245 / 255.0, 8 / 255.0);
    view->cmpPressed = "cmp.first.ok";
    platform::Color pressed = test::pixelAt(paint(*view), 290, 242);
    // A 12 per cent dark wash leaves 88 per cent of the red, about 216 of 255. The alpha stays 1
    // because the fill below is opaque.
    EXPECT_NEAR(pressed.red, 245 / 255.0 * 0.88, 8 / 255.0);
    EXPECT_NEAR(pressed.alpha, 1, 6 / 255.0);
    view->cmpPressed = "cmp.first.row.0";
    EXPECT_EQ(test::pixelAt(paint(*view), row(0).maxX() - 3, row(0).midY()).alpha,
              test::pixelAt(paint(*firstRunView(0)), row(0).maxX() - 3, row(0).midY()).alpha)
        << "rows take no wash";
}

TEST(CompanionFirstRun, NothingWithoutThePanelOrAModel) {
    auto view = firstRunView(0);
    // The other frames are still set, so the panel's frame alone decides whether anything is
    // painted.
    view->controls.erase("cmp.first");
    EXPECT_TRUE(test::isClear(paint(*view)));
    view = firstRunView(0);
    view->companionView.reset();
    EXPECT_TRUE(test::isClear(paint(*view)));
}

TEST(CompanionFirstRun, FaceIsPaintedAtTheFaceViewsClockOrStillUnderReducedMotion) {
    auto spy = std::make_shared<test::SpyAsset>();
    auto asset = std::make_shared<VeskFaceAsset>();
    asset->motion = spy;
    for (bool reduced : {false, true}) {
        auto view = firstRunView(0);
        view->faceView->asset = asset;
        view->faceView->motionTime = 2.5;
        view->faceView->reducedMotion = reduced;
        // The spy is shared by both passes, so the first pass's call has to be dropped before
        // counting again.
        spy->calls.clear();
        paint(*view);
        ASSERT_EQ(spy->calls.size(), 1u);
        EXPECT_EQ(spy->calls[0].rect, (Rect{20, 20, 40, 40}));
        // The face view's time is 2.5 in both passes; reduced motion must paint time 0 regardless.
        EXPECT_EQ(spy->calls[0].time, reduced ? 0 : 2.5);
    }
}

} // namespace
} // namespace notch

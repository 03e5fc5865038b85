/*
 * Follows the pending line from its text to the finished row. pendingLineText picks the words,
 * drawShimmerText and drawPendingLine paint them moving or still, drawPendingLineSwapped blends an
 * old line into a new one, and PendingRowView puts the glyph beside the line by borrowing a
 * NotchView. Animation depends on orbTime and not on a real clock, so equal inputs give equal
 * bytes and the tests can compare whole bitmaps.
 */
#include "ViewTestSupport.h"

#include "notch-surface/view/PendingRowView.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;

TEST(PendingLine, TextFallsBackToTheWorkingWord) {
    Tokens tokens;
    // Text is trimmed before the test for emptiness, so blanks and null both fall back, while "
    // Drafting " keeps its word without the spaces.
    EXPECT_EQ(NotchView::pendingLineText(Json("  "), tokens), "Working\u2026");
    EXPECT_EQ(NotchView::pendingLineText(Json(nullptr), tokens), "Working\u2026");
    EXPECT_EQ(NotchView::pendingLineText(Json(" Drafting "), tokens), "Drafting");
    tokens.strings["working"] = "Einen Moment";
    EXPECT_EQ(NotchView::pendingLineText(Json(""), tokens), "Einen Moment");
}

TEST(PendingLine, ShimmerColours) {
    // The first argument runs from 0 at rest to 1 at the crest, and the second picks the light
    // palette. Dark goes from half to full opacity; light starts at 0.45 in near black.
    platform::Color rest = NotchView::shimmerColor(0, false);
    EXPECT_NEAR(rest.red, 251.0 / 255, 1e-12);
    EXPECT_DOUBLE_EQ(rest.alpha, 0.5);
    platform::Color crest = NotchView::shimmerColor(1, false);
    EXPECT_DOUBLE_EQ(crest.red, 1);
    EXPECT_DOUBLE_EQ(crest.alpha, 1);
    platform::Color lightRest = NotchView::shimmerColor(0, true);
    EXPECT_NEAR(lightRest.red, 7.0 / 255, 1e-12);
    EXPECT_DOUBLE_EQ(lightRest.alpha, 0.45);
    EXPECT_NEAR(NotchView::shimmerColor(1, true).red, 13.0 / 255, 1e-12);
}

// The brightest alpha drawn in a column band of a canvas.
double peakAlpha(const platform::Bitmap& bitmap, int x0, int x1) {
    double peak = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < bitmap.height(); ++y) peak = std::max(peak, bitmap.pixel(x, y).alpha);
    return peak;
}

TEST(PendingLine, ShimmerCrestTravelsWithTheClock) {
    auto render = [](double orbTime, bool animated) {
        test::Canvas canvas(200, 20);
        NotchView view;
        view.orbTime = orbTime;
        view.drawShimmerText(canvas.context, "IIIIIIIIIIIIIIIIIIII", {0, 0, 200, 16}, animated, 14);
        // The bitmap is a member of a local canvas, so a plain return would copy it; the move
        // avoids that.
        return std::move(canvas.bitmap);
    };
    platform::Bitmap resting = render(0, false);
    EXPECT_TRUE(test::sameBytes(render(0, true), resting)) << "at time 0 the crest is a text width before the start";
    platform::Bitmap middle = render(1.0, true);
    EXPECT_FALSE(test::sameBytes(middle, resting));
    // At rest no pixel may pass the resting alpha of 0.5, so a value above 0.9 in the middle
    // render can come only from the crest. The columns are pixels: 200 points make 400.
    EXPECT_LE(peakAlpha(resting, 0, 400), 0.5 + 2.0 / 255);
    EXPECT_GT(peakAlpha(middle, 0, 400), 0.9) << "the crest is nearly opaque";
}

TEST(PendingLine, LineNeedsRoomAndIsMutedWhenStill) {
    test::Canvas canvas(100, 30);
    NotchView view;
    view.drawPendingLine(canvas.context, "Working", {0, 0, 8, 16}, false);
    EXPECT_TRUE(test::isClear(canvas.bitmap));
    view.tokens.material = NotchMaterial::paper;
    view.drawPendingLine(canvas.context, "Working", {0, 0, 100, 16}, false);
    // Starting from white means the check below fails if no opaque ink is found. The alpha limit
    // leaves out the partly covered pixels at glyph edges.
    platform::Color darkest = platform::Color::white();
    for (int y = 0; y < canvas.bitmap.height(); ++y)
        for (int x = 0; x < canvas.bitmap.width(); ++x) {
            platform::Color c = canvas.bitmap.pixel(x, y);
            if (c.alpha > 0.99 && c.red < darkest.red) darkest = c;
        }
    EXPECT_NEAR(darkest.red, 0x62 / 255.0, 2.0 / 255) << "paper draws the still line in #626262";
}

TEST(PendingLine, SwapDrawsBothLines) {
    auto render = [](double swap) {
        test::Canvas canvas(200, 20);
        NotchView view;
        view.workingLineWas = "Old";
        view.workingLineSwap = swap;
        view.drawPendingLineSwapped(canvas.context, "New", {0, 0, 200, 16}, false);
        return std::move(canvas.bitmap);
    };
    auto only = [](const std::string& text) {
        test::Canvas canvas(200, 20);
        NotchView view;
        view.drawPendingLine(canvas.context, text, {0, 0, 200, 16}, false);
        return std::move(canvas.bitmap);
    };
    // The swap value runs from 0, where the line in workingLineWas stands alone, to 1, where the
    // new line does. Both ends must match a plain pending line byte for byte.
    EXPECT_TRUE(test::sameBytes(render(1), only("New")));
    EXPECT_TRUE(test::sameBytes(render(0), only("Old")));
    platform::Bitmap mid = render(0.25);
    EXPECT_FALSE(test::sameBytes(mid, only("New")));
    EXPECT_FALSE(test::sameBytes(mid, only("Old")));
}

TEST(PendingLine, RowDrawsTheGlyphAndTheLineWhenThereIsRoom) {
    auto view = std::make_shared<NotchView>();
    auto spy = std::make_shared<test::SpyAsset>();
    view->logo = spy;
    PendingRowView row(Rect{0, 0, 100, 40});
    row.glyphSource = view.get();
    row.line = "Reading";
    test::Canvas narrow(100, 40);
    row.draw(narrow.context, row.bounds());
    ASSERT_EQ(spy->calls.size(), 1u);
    // The glyph is 18 points square and centred in the 40 point row: (40 - 18) / 2 = 11.
    EXPECT_EQ(spy->calls[0].rect, (Rect{0, 11, 18, 18}));
    // The 100-pt row has no room for text (18 + 10 + 90 needed): only the glyph.
    test::Canvas glyphOnly(100, 40);
    // The spy records its call without painting, so a row that draws the glyph alone matches an
    // untouched canvas. The wide row leaves 200 - 28 = 172 points for text, well over the 90 it
    // needs.
    EXPECT_TRUE(test::sameBytes(narrow.bitmap, glyphOnly.bitmap));

    PendingRowView wide(Rect{0, 0, 200, 40});
    wide.glyphSource = view.get();
    wide.line = "Reading";
    test::Canvas canvas(200, 40);
    wide.draw(canvas.context, wide.bounds());
    EXPECT_FALSE(test::isClear(canvas.bitmap));

    // This drops the last owner and destroys the view. The row was given a plain pointer, so its
    // glyphSource has to notice the loss by itself; otherwise the next draw would use a dead
    // object.
    view.reset();
    test::Canvas gone(200, 40);
    wide.draw(gone.context, wide.bounds());
    EXPECT_TRUE(test::isClear(gone.bitmap)) << "nothing once the notch view is gone";
}

} // namespace
} // namespace notch

namespace notch {
namespace {

// The glyph's clock is orbTime × its speed while animated, and the still 0.6 otherwise.
TEST(PendingLine, GlyphTimeFollowsTheSpeedTable) {
    for (WorkingGlyph glyph : {WorkingGlyph::orb, WorkingGlyph::web, WorkingGlyph::morph, WorkingGlyph::siriWave}) {
        auto render = [glyph](double orbTime, bool animated) {
            test::Canvas canvas(30, 30);
            NotchView view;
            view.tokens.workingGlyph = glyph;
            view.orbTime = orbTime;
            view.drawPendingGlyph(canvas.context, {2, 2, 26, 26}, animated);
            return std::move(canvas.bitmap);
        };
        // The time of 5 must have no effect here, because a still glyph ignores orbTime.
        platform::Bitmap still = render(5, false);
        EXPECT_FALSE(test::isClear(still)) << rawValue(glyph);
        // Dividing by the speed cancels the multiplication inside, so the animated glyph reaches
        // time 0.6 and must match the still one.
        EXPECT_TRUE(test::sameBytes(render(0.6 / orbSpeed(glyph), true), still)) << rawValue(glyph);
        EXPECT_FALSE(test::sameBytes(render(1.7, true), still)) << rawValue(glyph);
    }
}

} // namespace
} // namespace notch

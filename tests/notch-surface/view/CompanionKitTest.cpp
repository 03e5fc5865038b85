/*
 * Exercises the drawing helpers shared by the companion's parts: single lines, symbols, press
 * washes, ear words and shimmer, the call clock, the share pill and the sizing rules behind tabs
 * and pill. Static helpers are called directly, while the others go through a kit built on a view
 * and read that view's state, such as the pressed key, time and tokens. Results are judged from
 * painted pixels or returned numbers. Canvases are at scale 2, so pixel bounds are halved to get
 * points.
 */
#include "ViewTestSupport.h"

#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/wire/HexColor.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

// The painted pixels' bounds, in points (the canvas is at scale 2).
Rect inkBounds(const platform::Bitmap& bitmap) {
    // The limits start inside out, with the maximum at -1, so a bitmap without ink is recognised
    // below and gives an empty rectangle.
    int minX = bitmap.width(), minY = bitmap.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).alpha > 0)
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (maxX < 0) return {};
    // The last pixel counts as covered, hence the + 1: pixels 20 to 29 give a start of 10 and a
    // width of 5 points.
    return {minX / 2.0, minY / 2.0, (maxX - minX + 1) / 2.0, (maxY - minY + 1) / 2.0};
}

// Copied and altered by the ear line test, so its cases differ in the status kind and not in the
// text.
CompanionView working() {
    CompanionView model;
    model.statusKind = CompanionView::StatusKind::working;
    model.statusText = "Booking";
    return model;
}

TEST(CompanionKit, InksAndWash) {
    EXPECT_EQ(CompanionKit::cmpInk(), *notch::hexColor("#f5f5f6"));
    EXPECT_EQ(CompanionKit::cmpInkDark(), *hexColor("#0b0b0c"));
    EXPECT_EQ(CompanionKit::cmpFill(), platform::Color::grey(1, 0.1));
    EXPECT_EQ(CompanionKit::cmpFill(0.12), platform::Color::grey(1, 0.12));
}

TEST(CompanionKit, OneLineDrawsNothingWithoutRoom) {
    platform::Font font = platform::Font::system(13);
    struct Case {
        // A width of exactly 1 still draws nothing and 1.5 does, so the limit is above one point.
        // An empty text draws nothing at any width tried here.
        std::string text;
        double width;
        bool ink;
    } cases[] = {{"", 80, false}, {"Hello", 1, false}, {"Hello", 0.5, false}, {"Hello", 1.5, true}, {"Hello", 80, true}};
    for (const Case& c : cases) {
        Canvas canvas(100, 40);
        CompanionKit::cmpDrawLine(canvas.context, c.text, font, platform::Color::white(), {10, 10, c.width, 20},
                                  CompanionKit::Align::left, false);
        EXPECT_EQ(!test::isClear(canvas.bitmap), c.ink) << c.text << " in " << c.width;
    }
}

TEST(CompanionKit, OneLineIsCentredOnTheMiddleAndCutAtItsTail) {
    platform::Font font = platform::Font::system(13);
    Canvas canvas(200, 60);
    // The rectangle runs from y = 27 to 33, lower than the text is high. The line is neither
    // shrunk nor clipped to it, but stays centred on 30.
    CompanionKit::cmpDrawLine(canvas.context, "Hg", font, platform::Color::white(), {10, 27, 100, 6}, CompanionKit::Align::left,
                              false);
    Rect ink = inkBounds(canvas.bitmap);
    EXPECT_LT(ink.minY(), 27) << "a 13-point line overflows a 6-point rectangle above";
    EXPECT_GT(ink.maxY(), 33) << "and below";
    EXPECT_NEAR(ink.midY(), 30, 3);

    Canvas right(200, 60);
    CompanionKit::cmpDrawLine(right.context, "Hi", font, platform::Color::white(), {10, 10, 100, 20}, CompanionKit::Align::right,
                              false);
    // The right edge of the rectangle is 10 + 100 = 110, and the ink has to end there.
    EXPECT_NEAR(inkBounds(right.bitmap).maxX(), 110, 2);

    Canvas cut(200, 60);
    CompanionKit::cmpDrawLine(cut.context, "A long line that cannot fit", font, platform::Color::white(), {10, 10, 60, 20},
                              CompanionKit::Align::left, false);
    // The room ends at 10 + 60 = 70; one more point allows for smoothed edges.
    EXPECT_LE(inkBounds(cut.bitmap).maxX(), 71);
}

TEST(CompanionKit, TabularDigitsTakeOneWidth) {
    platform::Font font = platform::Font::system(13);
    platform::Font tabular = font.withFeature("tnum");
    // With tabular figures a running clock keeps its width as its digits change. The next check
    // shows that the plain font does not give this by itself.
    EXPECT_EQ(DrawnText::size("1:11", tabular).width, DrawnText::size("0:00", tabular).width);
    EXPECT_NE(DrawnText::size("1:11", font).width, DrawnText::size("0:00", font).width) << "the UI font is proportional";
    EXPECT_NE(font, tabular);
}

TEST(CompanionKit, SymbolsAtTheirNaturalSize) {
    Canvas unknown(60, 60);
    // An unknown name is no error; it just leaves the canvas clear.
    CompanionKit::cmpDrawSymbol(unknown.context, "no.such.symbol", {0, 0, 60, 60}, 20, platform::Color::white());
    EXPECT_TRUE(test::isClear(unknown.bitmap));
    for (const char* name : {"keyboard", "waveform", "mic.slash.fill", "calendar", "magnifyingglass", "cart", "minus",
                             "arrow.up.left.and.arrow.down.right", "doc.text", "pencil", "bell", "phone", "link"}) {
        Canvas canvas(60, 60);
        CompanionKit::cmpDrawSymbol(canvas.context, name, {0, 0, 60, 60}, 12, platform::FontWeight::semibold,
                                    CompanionKit::cmpInk());
        Rect ink = inkBounds(canvas.bitmap);
        ASSERT_FALSE(ink.isEmpty()) << name;
        // A symbol of size 12 centred in the 60-point box spans 24 to 36. It must not be stretched
        // to fill the box.
        EXPECT_GE(ink.minX(), 24 - 1) << name;
        EXPECT_LE(ink.maxX(), 36 + 1) << name;
        EXPECT_GE(ink.minY(), 24 - 1) << name;
        EXPECT_LE(ink.maxY(), 36 + 1) << name;
    }
}

TEST(CompanionKit, PressWashOnlyOnThePressedKey) {
    NotchView view({0, 0, 40, 40});
    CompanionKit kit(view);
    // Neither no pressed key nor a different one may leave a wash.
    for (std::optional<std::string> pressed : {std::optional<std::string>{}, std::optional<std::string>{"cmp.other"}}) {
        view.cmpPressed = pressed;
        Canvas canvas(40, 40);
        kit.cmpPressWash(canvas.context, "cmp.share.stop", {0, 0, 40, 40}, 4, true);
        EXPECT_TRUE(test::isClear(canvas.bitmap));
    }
    view.cmpPressed = "cmp.share.stop";
    for (bool dark : {true, false}) {
        Canvas canvas(40, 40);
        kit.cmpPressWash(canvas.context, "cmp.share.stop", {0, 0, 40, 40}, 4, dark);
        platform::Color c = test::pixelAt(canvas.bitmap, 20, 20);
        EXPECT_NEAR(c.alpha, 0.12, 1.0 / 255);
        // The dark flag changes the colour from white to black but not the strength, which stays
        // at 0.12.
        EXPECT_EQ(c.red, dark ? 0 : 1);
    }
}

TEST(CompanionKit, EarLineStrength) {
    struct Case {
        std::optional<CompanionView> model;
        SurfaceState state;
        bool reduced;
        // An empty factor is a result of its own, not the same as 1. It is expected for a working
        // status in the dormant state with motion allowed; reduced motion gives a steady 0.62
        // there, the strength the shimmer has away from its band.
        std::optional<double> factor;
    };
    CompanionView done = working();
    done.statusKind = CompanionView::StatusKind::done;
    const Case cases[] = {
        {std::nullopt, SurfaceState::dormant, false, 1.0}, {working(), SurfaceState::dormant, false, std::nullopt},
        {working(), SurfaceState::dormant, true, 0.62},    {working(), SurfaceState::notif, false, 1.0},
        {done, SurfaceState::dormant, false, 1.0},         {CompanionView{}, SurfaceState::hint, false, 1.0},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps one case's state and tokens out of the next.
        NotchView view;
        view.companionView = c.model;
        view.drawState = c.state;
        view.tokens.reducedMotion = c.reduced;
        EXPECT_EQ(CompanionKit(view).earLineFactor(), c.factor);
    }
}

TEST(CompanionKit, EarWordsFadeOutBelowAThousandth) {
    NotchView view;
    CompanionKit kit(view);
    // The limit itself, 0.001, is already too faint. At 0.0011 the strength is about 0.28 of one
    // eight-bit step, which rounds to no ink.
    for (auto [alpha, ink] : {std::pair{0.001, false}, {0.0011, false}, {0.5, true}}) {
        Canvas canvas(120, 30);
        kit.cmpDrawEarWords(canvas.context, "Vesk", false, {0, 5, 110, 18}, alpha);
        // 0.0011 draws, but below what eight bits can hold.
        EXPECT_EQ(!test::isClear(canvas.bitmap), ink) << alpha;
    }
    Canvas right(120, 30);
    kit.cmpDrawEarWords(right.context, "Vesk", false, {0, 5, 110, 18}, 1);
    // The rectangle ends at x = 110, so the words are aligned to the right even when they are
    // shorter than it.
    EXPECT_NEAR(inkBounds(right.bitmap).maxX(), 110, 2) << "the words end next to the face";
}

TEST(CompanionKit, ShimmerBandSweepsTheText) {
    // At time 0 the band reaches from -101 to -39, wholly left of the text, so characters at any
    // place on it have the resting strength of 0.62.
    auto start = CompanionKit::shimmerBand(0, 100);
    EXPECT_EQ(start.center, -70);
    EXPECT_EQ(start.reach, 31);
    for (double c : {0.5, 50.0, 99.5}) EXPECT_EQ(CompanionKit::shimmerStrength(c, start), 0.62);
    auto middle = CompanionKit::shimmerBand(0.8, 100);
    // Halfway through the 1.6 s sweep the band is centred on a text of width 100, where the
    // strength reaches 1.
    EXPECT_NEAR(middle.center, 50, 1e-9);
    EXPECT_NEAR(CompanionKit::shimmerStrength(50, middle), 1, 1e-9);
    // At 10 the character is 40 points from the centre and beyond the reach of 31; at 40 it is 10
    // points away and inside the band.
    EXPECT_LT(CompanionKit::shimmerStrength(10, middle), CompanionKit::shimmerStrength(40, middle));
    EXPECT_NEAR(CompanionKit::shimmerBand(1.6 + 0.8, 100).center, 50, 1e-9) << "the sweep repeats every 1.6 s";
}

TEST(CompanionKit, ShimmerFitsOrFallsBackToACutLine) {
    platform::Font font = platform::Font::system(13, platform::FontWeight::medium);
    NotchView view;
    CompanionKit kit(view);
    // The natural width is the limit the cases are built around: half a point more fits, one point
    // less does not.
    double W = DrawnText::size("Booking", font).width;
    // Returns the strongest alpha on the canvas, so a single bright character is enough to reveal
    // the band.
    auto brightest = [&](double width, double time) {
        view.cmpTime = time;
        Canvas canvas(200, 30);
        kit.cmpDrawShimmer(canvas.context, "Booking", font, {0, 5, width, 18}, 1);
        double most = 0;
        for (int y = 0; y < canvas.bitmap.height(); ++y)
            for (int x = 0; x < canvas.bitmap.width(); ++x) most = std::max(most, canvas.bitmap.pixel(x, y).alpha);
        return most;
    };
    EXPECT_NEAR(brightest(W + 0.5, 0), 0.62, 0.02) << "fits: every character at 62 % at time 0";
    EXPECT_GT(brightest(W + 0.5, 0.8), 0.9) << "the band brightens the middle";
    // Uses the same time as the bright case above, so only the missing room can explain the steady
    // 0.62.
    EXPECT_NEAR(brightest(W - 1, 0.8), 0.62, 0.02) << "a cut line does not shimmer";
}

TEST(CompanionKit, CallClockAndFreeToCancel) {
    NotchView view;
    // A fixed time in milliseconds makes the expected clock texts exact.
    view.cmpNowMs = [] { return 1'000'000'000.0; };
    CompanionKit kit(view);
    struct Case {
        double startedAt;
        // A start of zero or less gives no text, and one still ahead shows 0:00. Seconds are cut,
        // not rounded: 59,900 ms is 0:59. Minutes run past the hour: 3,725 s is 62:05.
        std::string clock;
    } cases[] = {{0, ""},
                 {-5, ""},
                 {1'000'000'500.0, "0:00"},
                 {1'000'000'000.0 - 59'900, "0:59"},
                 {1'000'000'000.0 - 3'725'000, "62:05"},
                 {1'000'000'000.0 - 5'400'000, "90:00"}};
    for (const Case& c : cases) {
        CompanionView model;
        model.liveStartedAt = c.startedAt;
        EXPECT_EQ(kit.cmpCallClock(model), c.clock) << c.startedAt;
    }
    CompanionView model;
    model.freeCancelUntil = 1'000'000'000.0;
    EXPECT_FALSE(kit.cmpFreeToCancel(model)) << "not at the exact millisecond";
    // One millisecond more puts the limit just ahead of now, and cancelling is free again.
    model.freeCancelUntil += 1;
    EXPECT_TRUE(kit.cmpFreeToCancel(model));
}

TEST(CompanionKit, SharePillDrawsOnlyWithFramesAndText) {
    auto view = test::shownView(300, 80);
    view->controls["cmp.share"] = {20, 20, 200, 32};
    view->controls["cmp.share.stop"] = {150, 24, 66, 24};
    // One canvas serves both draws, because neither is allowed to leave a mark on it.
    Canvas stale(300, 80);
    view->drawCompanionShare(stale.context);
    EXPECT_TRUE(test::isClear(stale.bitmap)) << "no model";
    view->companionView = CompanionView{};
    view->drawCompanionShare(stale.context);
    EXPECT_TRUE(test::isClear(stale.bitmap)) << "a model without a share";

    // The leading dot is part of the text, but the pill paints it as a shape, sampled below at
    // mid-height: 20 + 32 / 2 = 36.
    view->companionView->shareText = "● Sharing screen";
    view->companionView->shareStop = "Stop";
    Canvas canvas(300, 80);
    view->drawCompanionShare(canvas.context);
    platform::Color dot = test::pixelAt(canvas.bitmap, 20 + 12 + 3.5, 36);
    EXPECT_NEAR(dot.red, 0xf5 / 255.0, 2 / 255.0);
    // One point below the pill's top edge, above the words and the stop button, so only the wash
    // is there.
    EXPECT_NEAR(test::pixelAt(canvas.bitmap, 100, 21).alpha, 0.1, 2 / 255.0) << "the pill's white wash";
    EXPECT_NEAR(test::pixelAt(canvas.bitmap, 152 + 4, 36).red, 0xf5 / 255.0, 2 / 255.0) << "the stop button's light fill";

    view->cmpPressed = "cmp.share.stop";
    Canvas pressed(300, 80);
    view->drawCompanionShare(pressed.context);
    // Pressing darkens the same spot of the stop button; the comparison needs no exact value.
    EXPECT_LT(test::pixelAt(pressed.bitmap, 152 + 4, 36).red, test::pixelAt(canvas.bitmap, 152 + 4, 36).red);
}

TEST(CompanionKit, TabsOfTheTwoLooksDifferByOnePoint) {
    Tokens tokens;
    // An empty prefix means no key hints at all, not hints made of the bare number.
    auto plain = LayoutEngine::cmpTabs(tokens, "", false);
    auto segment = LayoutEngine::cmpTabs(tokens, "", true);
    ASSERT_EQ(plain.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(plain[i].hint, "");
        // 31 against 30 points of room: the rule gives one point, not two.
        EXPECT_EQ(segment[i].width - plain[i].width, 1) << plain[i].key;
    }
    auto keyed = LayoutEngine::cmpTabs(tokens, "⌃", false);
    // The hint is the prefix followed by the tab's number, counted from 1.
    EXPECT_EQ(keyed[0].hint, "⌃1");
    EXPECT_EQ(keyed[1].hint, "⌃2");
    EXPECT_EQ(keyed[2].hint, "⌃3");
    EXPECT_EQ(keyed[0].key, "type");
    EXPECT_EQ(keyed[2].symbol, "waveform");
    // The hint needs room of its own, so a tab with one is wider.
    EXPECT_GT(keyed[0].width, plain[0].width);
}

TEST(CompanionKit, ShareWordsAndPillWidth) {
    EXPECT_EQ(LayoutEngine::shareWords("● Sharing"), "Sharing");
    // The dot is removed only at the start; one in the middle belongs to the text.
    EXPECT_EQ(LayoutEngine::shareWords("Share ● here"), "Share ● here");
    Tokens tokens;
    CompanionView model;
    model.shareText = std::string(300, 'w');
    model.shareStop = "Stop";
    auto [pill, stop] = LayoutEngine::cmpShareWidth(model, tokens);
    // Three hundred letters are far wider than the limit, so the words count as 240. The rest is
    // 41 points plus the stop button's width, rounded up to a whole point.
    EXPECT_EQ(pill, std::ceil(240 + 41 + stop));
    double width = 100, height = 30;
    // Without a share the growth is 0, and the width and height passed in must come back
    // unchanged.
    EXPECT_EQ(LayoutEngine::cmpShareGrow(width, height, CompanionView{}, 500, tokens), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 30);
}

} // namespace
} // namespace notch

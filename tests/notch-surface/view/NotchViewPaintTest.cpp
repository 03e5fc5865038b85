/*
 * Renders whole views at two pixels per point and checks what the paint pass lets through: surface
 * alpha gates everything, the shape path clips it, and drawState, the companion state and the
 * controls decide which parts appear. A SpyAsset stands in as the logo and records the rectangle
 * and alpha of each draw, so logo checks need no pixels. Many tests compare two renders byte by
 * byte, which proves that a setting does or does not change the picture. The SwallowMock tests
 * cover the staged animation and its pieces.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::pixelAt;
using test::shownView;

TEST(NotchViewPaint, SurfaceAlphaGatesTheWholePass) {
    // The gate includes 0.001 itself. At 0.002 the pixel check cannot tell the fill from nothing,
    // since its tolerance is about 0.008, so the recorded logo call is what shows that the pass
    // ran.
    for (double alpha : {0.001, 0.002, 0.5}) {
        auto view = shownView(120, 30);
        auto spy = std::make_shared<test::SpyAsset>();
        view->logo = spy;
        view->drawState = SurfaceState::hint;
        view->currentBar = {0, 0, 120, 30};
        view->surfaceAlpha = alpha;
        platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
        if (alpha <= 0.001) {
            EXPECT_TRUE(test::isClear(bitmap)) << "not even the fill";
            EXPECT_TRUE(spy->calls.empty());
        } else {
            EXPECT_NEAR(pixelAt(bitmap, 100, 5).alpha, alpha, 2.0 / 255);
            EXPECT_EQ(spy->calls.size(), 1u);
        }
    }
}

TEST(NotchViewPaint, EverythingStaysInsideTheShape) {
    auto view = std::make_shared<NotchView>(Rect{0, 0, 300, 80});
    // The shape covers the left half of the view, while the sliver frame spans the full width.
    // Content reaching past x 150 must be cut off by the clip.
    view->shapePath.addRoundedRect({0, 0, 150, 80}, 20);
    view->surfaceAlpha = 1;
    view->drawState = SurfaceState::notif;
    view->controls["sliver"] = {0, 0, 300, 80};
    view->sliverCount = 7;
    view->dropMock = true;
    platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
    // Pixel column 300 is point 150, the right edge of the shape.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 300; x < bitmap.width(); ++x) ASSERT_EQ(bitmap.pixel(x, y).alpha, 0) << x << "," << y;
    EXPECT_EQ(pixelAt(bitmap, 1, 1).alpha, 0) << "the rounded corner clips too";
    EXPECT_GT(pixelAt(bitmap, 75, 40).alpha, 0.9);
}

TEST(NotchViewPaint, RestingLogoFollowsTheBar) {
    struct Case {
        double barHeight;
        Rect expected;
    };
    // The logo is centred on the bar's height: (40 - 20) / 2 = 10 and (26 - 20) / 2 = 3. In the 10
    // point bar it shrinks to 12 but no further, so it starts at (10 - 12) / 2 = -1, above the
    // bar.
    const Case cases[] = {{10, {16, -1, 12, 12}}, {40, {16, 10, 20, 20}}, {26, {16, 3, 20, 20}}};
    for (const Case& c : cases) {
        auto view = shownView(200, 60);
        auto spy = std::make_shared<test::SpyAsset>();
        view->logo = spy;
        view->drawState = SurfaceState::hint;
        view->currentBar = {0, 0, 200, c.barHeight};
        platform::renderToBitmap(*view, 2);
        ASSERT_EQ(spy->calls.size(), 1u);
        EXPECT_EQ(spy->calls[0].rect, c.expected);
        EXPECT_DOUBLE_EQ(spy->calls[0].alpha, 0.95);
    }
}

TEST(NotchViewPaint, RestingLogoOnlyInTheClassicRestStates) {
    struct Case {
        SurfaceState state;
        bool island;
        bool sliver;
        std::optional<CompanionDrawn> drawn;
        bool logo;
    };
    // Hint shows the logo by itself, dormant needs the virtual island, and notif on the island
    // also needs a sliver. Any companion state set here, such as rest, turns the classic logo off,
    // and listening has none even on the island.
    const Case cases[] = {
        {SurfaceState::hint, false, false, std::nullopt, true},
        {SurfaceState::dormant, false, false, std::nullopt, false},
        {SurfaceState::dormant, true, false, std::nullopt, true},
        {SurfaceState::notif, true, false, std::nullopt, false},
        {SurfaceState::notif, true, true, std::nullopt, true},
        {SurfaceState::hint, false, false, CompanionDrawn::rest, false},
        {SurfaceState::listening, true, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto view = shownView(200, 40);
        auto spy = std::make_shared<test::SpyAsset>();
        view->logo = spy;
        view->drawState = c.state;
        view->virtualIsland = c.island;
        view->companionDrawn = c.drawn;
        if (c.sliver) view->controls["sliver"] = {150, 0, 40, 24};
        view->currentBar = {0, 0, 200, 32};
        // The returned bitmap is dropped; the render is run for the calls it leaves in the spy.
        platform::renderToBitmap(*view, 2);
        EXPECT_EQ(spy->calls.size(), c.logo ? 1u : 0u) << static_cast<int>(c.state);
    }
}

TEST(NotchViewPaint, InlineAlphaKeepsOnlyTheFillAndTheLogo) {
    auto render = [](double inlineAlpha) {
        auto view = shownView(200, 40);
        auto spy = std::make_shared<test::SpyAsset>();
        view->logo = spy;
        view->drawState = SurfaceState::hint;
        view->currentBar = {0, 0, 200, 32};
        view->controls["hintName"] = {60, 0, 80, 40};
        view->inlineAlpha = inlineAlpha;
        platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
        return std::make_pair(spy->calls.size(), bitmap);
    };
    auto [shownCalls, shown] = render(1);
    auto [fadedCalls, faded] = render(0.01);
    EXPECT_EQ(shownCalls, 1u);
    EXPECT_EQ(fadedCalls, 1u);
    bool nameInk = false;
    // These pixels are points 60 to 140 across and 10 to 30 down, inside the name's frame and
    // clear of the logo, which ends at x 36.
    for (int x = 120; x < 280; ++x)
        for (int y = 20; y < 60; ++y) {
            if (shown.pixel(x, y).red > 0.5) nameInk = true;
            // Exact black means the fill is still painted at full strength while the name is gone.
            EXPECT_EQ(faded.pixel(x, y), platform::Color::black()) << "no name at inline alpha 0.01";
        }
    EXPECT_TRUE(nameInk) << "the assistant's name shows at full inline alpha";
}

TEST(NotchViewPaint, SliverCountPill) {
    auto view = shownView(40, 24);
    view->drawState = SurfaceState::notif;
    view->controls["sliver"] = {0, 0, 40, 24};
    view->sliverCount = 12345;
    platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
    platform::Color background = platform::Color::black();
    // The pill is 38 wide and 20 high: from x 1 to 39 and y 2 to 22.
    EXPECT_NE(pixelAt(bitmap, 1.6, 12), background) << "left end";
    EXPECT_EQ(pixelAt(bitmap, 0.6, 12), background);
    EXPECT_NE(pixelAt(bitmap, 38.4, 12), background) << "right end";
    EXPECT_EQ(pixelAt(bitmap, 39.5, 12), background);
    EXPECT_NE(pixelAt(bitmap, 20, 2.3), background) << "top edge";
    EXPECT_EQ(pixelAt(bitmap, 20, 1.5), background);
    EXPECT_NE(pixelAt(bitmap, 20, 21.7), background) << "bottom edge";
    EXPECT_EQ(pixelAt(bitmap, 20, 22.5), background);

    view->sliverCount = 0;
    platform::Bitmap empty = platform::renderToBitmap(*view, 2);
    EXPECT_EQ(pixelAt(empty, 20, 12), background) << "no pill for a count of 0";
}

TEST(NotchViewPaint, DraftSliverReadsOneWithoutALabel) {
    auto render = [](std::string label) {
        auto view = shownView(120, 24);
        view->drawState = SurfaceState::notif;
        view->controls["sliver"] = {0, 0, 120, 24};
        view->isDraftSliver = true;
        view->draftSliverLabel = std::move(label);
        return platform::renderToBitmap(*view, 2);
    };
    // The label is compared through the picture: a missing one must give the same bytes as "1",
    // and "2" must not, which shows that the label is really drawn.
    EXPECT_TRUE(test::sameBytes(render(""), render("1")));
    EXPECT_FALSE(test::sameBytes(render(""), render("2")));
}

TEST(NotchViewPaint, DropOverlayNeedsRoomInsideItsInset) {
    struct Case {
        double width, height;
        bool drawn;
    };
    // Both sides have to exceed their limit: width 48 fails even at height 100, height 38 fails
    // even at width 200, and 49 by 39 is the smallest size here that draws.
    const Case cases[] = {{48, 38, false}, {200, 38, false}, {48, 100, false}, {49, 39, true}, {300, 80, true}};
    for (const Case& c : cases) {
        auto view = shownView(c.width, c.height);
        // The same view is rendered before and after the switch, so a difference can come only
        // from the overlay.
        platform::Bitmap plain = platform::renderToBitmap(*view, 2);
        view->dropMock = true;
        platform::Bitmap overlay = platform::renderToBitmap(*view, 2);
        EXPECT_EQ(!test::sameBytes(plain, overlay), c.drawn) << c.width << " x " << c.height;
    }
}

TEST(NotchViewPaint, HiddenCompanionSkipsTheStateButNotTheOverlay) {
    auto view = shownView(300, 80);
    view->drawState = SurfaceState::hint;
    view->controls["hintName"] = {100, 20, 100, 40};
    view->companionDrawn = CompanionDrawn::hidden;
    platform::Bitmap hidden = platform::renderToBitmap(*view, 2);
    EXPECT_EQ(pixelAt(hidden, 150, 40), platform::Color::black()) << "no classic drawing";
    // The drop overlay is painted outside the part that the hidden companion state skips, so it
    // still appears.
    view->dropActive = true;
    platform::Bitmap dropping = platform::renderToBitmap(*view, 2);
    EXPECT_FALSE(test::sameBytes(hidden, dropping));
}

TEST(NotchViewPaint, ListeningLabelComesFromTheStrings) {
    auto render = [](std::optional<std::string> pushed, bool withLabel) {
        auto view = shownView(200, 40);
        view->drawState = SurfaceState::listening;
        if (withLabel) view->controls["listenText"] = {0, 0, 200, 40};
        // An absent entry leaves the default label in force, whereas an entry that is present but
        // empty replaces it with nothing.
        if (pushed) view->tokens.strings["listening"] = *pushed;
        return platform::renderToBitmap(*view, 2);
    };
    platform::Bitmap bare = render(std::nullopt, false);
    EXPECT_TRUE(test::sameBytes(render(std::string(), true), bare)) << "an empty pushed label draws nothing";
    EXPECT_FALSE(test::sameBytes(render(std::nullopt, true), bare)) << "the default label draws";
}

TEST(SwallowMock, BlankBetweenTheRiseAndTheDot) {
    auto frame = [](double phase) {
        auto view = shownView(400, 160);
        view->drawState = SurfaceState::reply;
        view->controls["notch"] = {150, 0, 100, 32};
        view->animMode = 6;
        view->animPhase = phase;
        return platform::renderToBitmap(*view, 2);
    };
    // The reference has the same state and controls but no animation set. It is called on the
    // spot, so still holds the finished bitmap.
    auto still = [] {
        auto view = shownView(400, 160);
        view->drawState = SurfaceState::reply;
        view->controls["notch"] = {150, 0, 100, 32};
        return platform::renderToBitmap(*view, 2);
    }();
    // From 0.34 to 0.40 the animation adds nothing to the plain reply view. The phases in the next
    // loop fall before and after that pause and must each leave a mark.
    for (double p : {0.34, 0.37, 0.40}) EXPECT_TRUE(test::sameBytes(frame(p), still)) << p;
    for (double p : {0.0, 0.2, 0.43, 0.5, 0.57, 0.8}) EXPECT_FALSE(test::sameBytes(frame(p), still)) << p;
    EXPECT_TRUE(test::sameBytes(frame(0.62), frame(0.9))) << "the receipt is static from 0.62 on";
}

TEST(SwallowMock, CardsOfThirtyPointsOrLessHaveNoText) {
    auto card = [](double height) {
        test::Canvas canvas(300, 80);
        NotchView view;
        view.drawMockCard(canvas.context, {10, 10, 260, height}, 1);
        // The expected card is built by hand: fill first, then stroke, with a radius of half the
        // height capped at 12. For a height of 30 that is min(15, 12) = 12. The bytes must match,
        // so these alphas and their order have to agree with drawMockCard.
        test::Canvas outline(300, 80);
        platform::Path path;
        path.addRoundedRect({10, 10, 260, height}, std::min(height / 2, 12.0));
        outline.context.fill(path, platform::Color::white().withAlpha(0.07));
        outline.context.stroke(path, platform::Color::white().withAlpha(0.13), 1);
        return test::sameBytes(canvas.bitmap, outline.bitmap);
    };
    EXPECT_TRUE(card(30));
    // One point more and the card gets content beyond its outline, so the pictures differ.
    EXPECT_FALSE(card(31));
}

TEST(SwallowMock, ReceiptNeedsABloom) {
    test::Canvas canvas(200, 100);
    NotchView view;
    // The bloom comes first of the last two arguments. At 0.01 nothing is drawn, which also leaves
    // the canvas empty for the second call; there a full bloom draws even though the last argument
    // is 0.
    view.drawReceipt(canvas.context, {50, 0, 100, 30}, 0.01, 1);
    EXPECT_TRUE(test::isClear(canvas.bitmap));
    view.drawReceipt(canvas.context, {50, 0, 100, 30}, 1, 0);
    EXPECT_FALSE(test::isClear(canvas.bitmap));
}

} // namespace
} // namespace notch

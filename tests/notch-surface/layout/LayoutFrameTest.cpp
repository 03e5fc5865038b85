/*
 * Checks the frame around the surface's content: the window, the notch and the bar, with the
 * limits that screen size, notch position and lab overrides put on them. These tests build a
 * screen with geometry(), run a state through layoutOf and compare the result with numbers worked
 * out from the sizing rules. Others call those rules and the row height cache directly. The lab
 * switch and the cache are global, so the tests that change them also restore or reset them.
 */
#include "LayoutTestSupport.h"

#include <limits>

namespace notch::test {
namespace {

TEST(LayoutRecord, DefaultsHoldNoControlsAndTheRestingRadii) {
    Layout layout;
    EXPECT_TRUE(layout.controls.empty());
    EXPECT_EQ(layout.flareR, 6);
    EXPECT_EQ(layout.bottomR, 10);
    EXPECT_FALSE(layout.companion);
    EXPECT_FALSE(layout.threadRow("hist.0.user"));
    EXPECT_EQ(layout.takenLiveRow(), nullptr);
}

TEST(LayoutRecord, ThreadRowFindsTheFirstRowOfAKey) {
    Layout layout;
    layout.threadRows = {{"hist.0.user", {0, 0, 10, 10}, "user", "a", std::nullopt},
                         {"live.taken.1", {0, 20, 10, 10}, "user", "b", std::nullopt},
                         {"hist.0.user", {0, 40, 10, 10}, "user", "c", std::nullopt}};
    // Keys may repeat in threadRows. The lookup takes the first match, so the order of the rows
    // matters.
    EXPECT_EQ(layout.threadRow("hist.0.user"), (Rect{0, 0, 10, 10}));
    ASSERT_NE(layout.takenLiveRow(), nullptr);
    EXPECT_EQ(layout.takenLiveRow()->text, "b");
}

// The error state with a type row asks for the whole panel, so its bar shows the panel width.
struct PanelCase {
    double screenW;
    SurfaceDesign design;
    double panelW;
};

class PanelWidth : public testing::TestWithParam<PanelCase> {};

// The second check holds panelWidth to 0.45 of the screen, kept between 360 and 580: 1440 gives
// 648 and so 580, 700 gives 315 and so 360, and 1000 gives 450. The bar follows that in the
// classic design, while in the companion design it is 420 on both screens tried.
TEST_P(PanelWidth, FollowsTheScreenWidth) {
    auto c = GetParam();
    Json payload = {{"typeRow", true}};
    Layout layout = layoutOf(SurfaceState::error, payload, geometry(c.screenW, 900), designTokens(c.design));
    EXPECT_DOUBLE_EQ(layout.bar.width, c.panelW);
    EXPECT_DOUBLE_EQ(LayoutEngine::panelWidth(c.screenW), std::min(std::max(0.45 * c.screenW, 360.0), 580.0));
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelWidth,
                         testing::Values(PanelCase{1440, SurfaceDesign::classic, 580},
                                         PanelCase{700, SurfaceDesign::classic, 360},
                                         PanelCase{1000, SurfaceDesign::classic, 450},
                                         PanelCase{1000, SurfaceDesign::companion, 420},
                                         PanelCase{1440, SurfaceDesign::companion, 420}));

// The window is not centred on a notch this close to the edge: it starts at 0 and the notch sits
// at 10 inside it, so windowRelX plus the notch's x still gives its place on the screen.
TEST(LayoutFrame, NotchNearTheLeftEdgeLeavesFourPointsOfSideRoom) {
    Layout layout = layoutOf(SurfaceState::dormant, Json::object(), geometry(1512, 982, 200, 32, 10));
    EXPECT_DOUBLE_EQ(layout.windowSize.width, 2 * 48 + 200);
    EXPECT_DOUBLE_EQ(layout.windowRelX, 0);
    expectRect(layout.notch, {10, 0, 200, 32});
    EXPECT_EQ(layout.controls.at("notch"), layout.notch);
}

TEST(LayoutFrame, WindowIsCentredOnTheNotchAndCappedInHeight) {
    Layout layout = layoutOf(SurfaceState::dormant);
    // Side room max(wing + 8, 190) = 198 on a 1512-point screen.
    EXPECT_DOUBLE_EQ(layout.windowSize.width, (198 + 44) * 2 + 200);
    EXPECT_DOUBLE_EQ(layout.windowSize.height, 640);
    EXPECT_DOUBLE_EQ(layout.notch.midX(), layout.windowSize.width / 2);
    // The notch starts at 656 on the screen and at 242 inside the window, which puts the window's
    // left edge at 414.
    EXPECT_DOUBLE_EQ(layout.windowRelX + layout.notch.minX(), (1512 - 200) / 2.0);
    EXPECT_DOUBLE_EQ(layoutOf(SurfaceState::dormant, Json::object(), geometry(1512, 500)).windowSize.height, 500);
}

TEST(LayoutFrame, RestingBarsHideBehindAPhysicalNotchAndAreTheIslandOtherwise) {
    Layout physical = layoutOf(SurfaceState::dormant);
    // The bar is inset by half a point at the sides and the bottom, which keeps it inside the
    // outline of the physical notch.
    expectRect(physical.bar, {physical.notch.minX() + 0.5, 0, 199, 31.5});
    EXPECT_EQ(physical.flareR, 0);
    EXPECT_EQ(physical.bottomR, 12);
    EXPECT_EQ(physical.controls.size(), 1u);

    Layout island = layoutOf(SurfaceState::dormant, Json::object(), geometry(1512, 982, 200, 32, -1, true));
    EXPECT_EQ(island.bar, island.notch);
    EXPECT_EQ(island.flareR, 6);
    EXPECT_EQ(island.bottomR, 10);
}

TEST(LayoutFrame, LabWidthOverrideIsTakenOnlyWhenPositiveAndFinite) {
    // The destructor clears the global switch even if an assertion returns early; the next test
    // depends on the switch being off.
    LabKeysOn lab;
    auto barW = [](const Json& w) {
        Json payload = {{"typeRow", true}, {"_w", w}};
        return layoutOf(SurfaceState::error, payload, geometry(1512, 982, 200, 32, 300)).bar.width;
    };
    // A JSON null acts as no override and sets the width that the rejected values must fall back
    // to.
    double plain = barW(nullptr);
    EXPECT_DOUBLE_EQ(plain, 580);
    EXPECT_DOUBLE_EQ(barW(0), plain);
    EXPECT_DOUBLE_EQ(barW(-50), plain);
    EXPECT_DOUBLE_EQ(barW("700"), plain);
    // 700 exceeds 580 but is taken; the bar still keeps 14 points from the window edges.
    Layout wide = layoutOf(SurfaceState::error, {{"typeRow", true}, {"_w", 700}}, geometry(1512, 982, 200, 32, 600));
    EXPECT_DOUBLE_EQ(wide.bar.width, 700);
}

TEST(LayoutFrame, LabWidthOverrideIsIgnoredOutsideTheLabModes) {
    Json payload = {{"typeRow", true}, {"_w", 700}};
    EXPECT_DOUBLE_EQ(layoutOf(SurfaceState::error, payload).bar.width, 580);
}

TEST(LayoutFrame, ANotANumberFrameFallsBackToTheNotch) {
    // A screen height that is not a number reaches the list viewport.
    Geometry geo = geometry();
    geo.screen.height = std::numeric_limits<double>::quiet_NaN();
    Json payload = {{"items", Json::array({Json::object(), Json::object()})}, {"count", 2}};
    Layout layout = layoutOf(SurfaceState::notif, payload, geo);
    // The fallback drops the whole result, rows and scroll flag included, rather than the one bad
    // number. Ordered comparisons with a NaN are false, so an ordinary limit check can let it
    // through.
    EXPECT_EQ(layout.bar, layout.notch);
    ASSERT_EQ(layout.controls.size(), 1u);
    EXPECT_EQ(layout.controls.begin()->first, "notch");
    EXPECT_FALSE(layout.replyNeedsScroll);
    EXPECT_TRUE(layout.notifContextRows.empty());
}

TEST(LayoutFrame, FlareNeverLeavesTheWindow) {
    // A notch 3 points from the edge leaves no side room: the hint bar is the notch's width.
    Layout layout = layoutOf(SurfaceState::hint, Json::object(), geometry(1512, 982, 200, 32, 3));
    EXPECT_DOUBLE_EQ(layout.bar.minX(), 3);
    // The flare reaches outward from the bar's edge, so it can be no wider than the 3 points
    // between the bar and the window's left side.
    EXPECT_DOUBLE_EQ(layout.flareR, 3);
}

TEST(LayoutFrame, SameInputsGiveTheSameLayout) {
    Json payload = {{"message", "Something went wrong"},
                    {"chips", {"a.txt", "b.png"}},
                    {"retryable", true},
                    {"notifContext", {{{"text", "earlier line"}}}}};
    for (auto state : {SurfaceState::dormant, SurfaceState::hint, SurfaceState::listening, SurfaceState::error,
                       SurfaceState::notice, SurfaceState::notif}) {
        // The second call meets whatever the first left in the caches, so a difference would show
        // state leaking into the result.
        EXPECT_EQ(layoutOf(state, payload), layoutOf(state, payload)) << rawValue(state);
    }
}

TEST(LayoutFrame, NotificationContextHangsUnderEveryStateButDormant) {
    Json payload = {{"notifContext", {{{"text", "one"}}, {{"text", "two"}}, {{"text", "three"}}}}};
    Geometry geo = geometry();
    Layout listening = layoutOf(SurfaceState::listening, payload, geo);
    ASSERT_TRUE(listening.has("notifContextScroll"));
    Rect scroll = listening.controls.at("notifContextScroll");
    EXPECT_DOUBLE_EQ(scroll.minY(), 32 + 34 + 8);
    EXPECT_DOUBLE_EQ(listening.bar.maxY(), scroll.maxY() + 10);
    EXPECT_EQ(listening.notifContextRows.size(), 3u);
    EXPECT_DOUBLE_EQ(listening.flareR, 10);
    EXPECT_FALSE(layoutOf(SurfaceState::dormant, payload, geo).has("notifContextScroll"));
    // The reply state stacks the context inside its own column, above the compose row.
    Layout reply = layoutOf(SurfaceState::reply, payload, geo);
    ASSERT_TRUE(reply.has("notifContextScroll"));
    EXPECT_LT(reply.controls.at("notifContextScroll").maxY(), reply.controls.at("typeField").minY());
}

TEST(LayoutFrame, NotificationContextIsCappedByTheScreenShare) {
    Json items = Json::array();
    for (int i = 0; i < 40; ++i) items.push_back({{"text", "line " + std::to_string(i)}});
    Geometry geo = geometry(1512, 400);
    Layout layout = layoutOf(SurfaceState::listening, {{"notifContext", items}}, geo);
    // On a screen 400 high the share is 248 and the other bounds are 392 and 600, so 248 wins and
    // the forty lines have to scroll.
    double capH = std::min(std::floor(0.62 * 400), std::min(400.0 - 8, 600.0));
    EXPECT_DOUBLE_EQ(layout.bar.height, capH);
    EXPECT_TRUE(layout.notifContextNeedsScroll);
    EXPECT_GT(layout.notifContextDocH, layout.controls.at("notifContextScroll").height);
}

TEST(LayoutRules, NamedRulesFollowTheirFormulas) {
    EXPECT_DOUBLE_EQ(LayoutEngine::hardCapHFor(640, 982), std::min(std::floor(0.62 * 982), 600.0));
    EXPECT_DOUBLE_EQ(LayoutEngine::grantedThreadH(500, 100), 240);
    EXPECT_DOUBLE_EQ(LayoutEngine::grantedThreadH(100, 200), 0);
    EXPECT_TRUE(LayoutEngine::threadWindowFits(300, 170));
    EXPECT_FALSE(LayoutEngine::threadWindowFits(299, 170));
    EXPECT_DOUBLE_EQ(LayoutEngine::rowTextW(10), 20);
    EXPECT_DOUBLE_EQ(LayoutEngine::draftPreviewCeilH(0.5), 48);
    // This is 20 times the argument with a floor of 48: 17.2 gives 344, while 0.5 would give 10
    // and is raised.
    EXPECT_DOUBLE_EQ(LayoutEngine::draftPreviewCeilH(17.2), 344);
    EXPECT_FALSE(LayoutEngine::dropDismissFrame(0, 48, 0));
    // The frame is 16 square and ends where the given span does: 10 + 49 - 16 = 43. At a span of
    // 48 there is no frame.
    EXPECT_EQ(LayoutEngine::dropDismissFrame(10, 49, 5), (Rect{43, 5, 16, 16}));
    EXPECT_EQ(LayoutEngine::dismissTargetFrame({10, 10, 16, 16}), (Rect{4, 4, 28, 28}));
}

TEST(LayoutRules, DraftReplyCapIsThreeLinesAndTwoAndAHalfGaps) {
    platform::Font font = platform::Font::system(14);
    double l = platform::TextLayout::defaultLineHeight(font);
    // The gap brings a line up to 1.35 em, rounded to half a point. With a line of 16.3 it is 2.6,
    // rounded to 2.5, and the cap is ceil(48.9 + 6.25) = 56.
    double d = std::max(0.0, std::round((1.35 * 14 - l) * 2) / 2);
    EXPECT_DOUBLE_EQ(LayoutEngine::draftReplyCapH(font), std::ceil(3 * l + 2.5 * d));
    // A font whose line is taller than 1.35 em gets no gaps.
    platform::Font tall = platform::Font::named("DejaVu Sans Mono", 14).value_or(font);
    double lt = platform::TextLayout::defaultLineHeight(tall);
    if (lt >= 1.35 * 14) {
        EXPECT_DOUBLE_EQ(LayoutEngine::draftReplyCapH(tall), std::ceil(3 * lt));
    }
}

TEST(LayoutMemo, AFullRowHeightCacheIsEmptiedBeforeTheNextMiss) {
    LayoutEngine::resetHistMemo();
    for (int i = 0; i < LayoutEngine::histRowHeightCacheCap; ++i)
        LayoutEngine::historyMemo().rowHeights.set(std::to_string(i), 1.0);
    int measured = 0;
    // A hit leaves a full cache alone. The miss that follows clears all of it before storing its
    // own height, so the size ends at 1 and not at the cap plus one.
    EXPECT_DOUBLE_EQ(LayoutEngine::cachedRowHeight("5", [&] { return ++measured, 9.0; }), 1);
    EXPECT_EQ(measured, 0);
    EXPECT_DOUBLE_EQ(LayoutEngine::cachedRowHeight("new", [&] { return ++measured, 9.0; }), 9);
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(LayoutEngine::historyMemo().rowHeights.size(), 1u);
    LayoutEngine::historyMemo().measurePasses = 3;
    LayoutEngine::resetHistMemo();
    EXPECT_TRUE(LayoutEngine::historyMemo().rowHeights.empty());
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 0);
}

} // namespace
} // namespace notch::test

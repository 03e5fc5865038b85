// The pointer over the notch: click-through, presses, clicks, hover, scroll and the drop bar.
#include "tests/notch-surface/surface/PointerTestSupport.h"

namespace notch {
namespace {

using platform::Json;
using platform::Point;
using platform::Rect;

// Runs the surface's pointer handling with a simulated pointer, clock and event source. A test
// stands the surface in a state, gives it a painted shape or a notch rectangle, then sends clicks
// or scrolls straight to the surface or moves the pointer and calls syncCursor by hand. The
// results are read from the messages gathered in `sent` or from the surface's tracking state.
// Since `sent` keeps growing within a test, counts are totals unless it is cleared on the way. The
// closing rules test calls static functions with plain values and needs no surface.
class NotchPointer : public testing::PointerFixture {};

TEST_F(NotchPointer, ARestingPhysicalNotchLetsClicksFallThroughUnlessItsCompanionRests) {
    struct Case {
        const char* name;
        SurfaceState state;
        bool virtualIsland;
        bool restHidden;
        std::optional<CompanionDrawn> drawn;
        bool takes;
    };
    // Hiding at rest beats the other reasons to take a click: the fourth row has a drawn companion
    // and the sixth an island, and both still let the click through.
    const std::vector<Case> cases{
        {"dormant physical notch", SurfaceState::dormant, false, false, std::nullopt, false},
        {"dormant resting companion", SurfaceState::dormant, false, false, CompanionDrawn::rest, true},
        {"dormant hidden companion", SurfaceState::dormant, false, false, CompanionDrawn::hidden, false},
        {"dormant companion hidden at rest", SurfaceState::dormant, false, true, CompanionDrawn::status, false},
        {"dormant island", SurfaceState::dormant, true, false, std::nullopt, true},
        {"dormant island hidden at rest", SurfaceState::dormant, true, true, std::nullopt, false},
        {"open panel on a physical notch", SurfaceState::reply, false, false, std::nullopt, true},
    };
    // The shape covers x 300 to 700 and y 0 to 120, so the probe at (500, 20) lies inside it and
    // only the state and the flags decide each row.
    paint({300, 0, 400, 120});
    auto& v = notchView();
    for (const auto& c : cases) {
        v.drawState = c.state;
        v.virtualIsland = c.virtualIsland;
        v.restHidden = c.restHidden;
        v.companionDrawn = c.drawn;
        // hitTest wants a point in the superview's coordinates, so the view's own point is
        // converted first.
        Point inSuper = v.convertTo(Point{500, 20}, v.superview());
        EXPECT_EQ(v.hitTest(inSuper) != nullptr, c.takes) << c.name;
    }
    v.drawState = SurfaceState::reply;
    EXPECT_EQ(v.hitTest(v.convertTo(Point{100, 20}, v.superview())), nullptr) << "outside the shape";
    // The state is still reply and the point is the one that took clicks in the last row, so the
    // low alpha alone makes this a miss.
    v.surfaceAlpha = 0.05;
    EXPECT_EQ(v.hitTest(v.convertTo(Point{500, 20}, v.superview())), nullptr) << "faded out";
}

// The close control starts at x 300, so the talk area ends at 300 - 8 = 292: a click at 291 talks
// and one at 293 does not.
TEST_F(NotchPointer, TheHintsTalkAreaEndsEightPointsBeforeItsCloseControl) {
    stand(SurfaceState::hint, Json::object(), {{"hintClose", Rect{300, 4, 24, 24}}});
    // The notch is put at x 600 to 800, well away from the probes, so a hit on it cannot explain
    // the result.
    SurfaceLabAccess::snapshot(surface).layout.notch = {600, 0, 200, 37};
    surface.viewClicked({291, 10}, 1);
    surface.viewClicked({293, 10}, 1);
    EXPECT_EQ(clickTargets(), std::vector<std::string>{"hint"});
    EXPECT_TRUE(surface.beginNotchPress({291, 10}, 1));
    EXPECT_TRUE(surface.pointerTrack().notchPress.has_value());

    // Clearing the log matters, because the target from the first half would otherwise be counted
    // again.
    sent.clear();
    stand(SurfaceState::hint, Json::object(), {});
    surface.viewClicked({900, 10}, 1);
    EXPECT_EQ(clickTargets(), std::vector<std::string>{"hint"}) << "without a close control every point talks";
}

TEST_F(NotchPointer, DoubleClicksAskToTypeAndSingleClicksNameWhatWasHit) {
    stand(SurfaceState::listening, Json::object(), {});
    SurfaceLabAccess::snapshot(surface).layout.notch = {600, 0, 200, 37};
    // The point (5, 60) is off the notch rectangle. While listening, a double click there still
    // asks to type, but a single click sends nothing, so three clicks leave two targets.
    surface.viewClicked({5, 60}, 2);
    surface.viewClicked({5, 60}, 1);
    surface.viewClicked({650, 10}, 1);
    EXPECT_EQ(clickTargets(), (std::vector<std::string>{"notchType", "notch"}));

    sent.clear();
    stand(SurfaceState::reply, Json::object(), {});
    surface.viewClicked({5, 60}, 2);
    EXPECT_TRUE(clicks().empty()) << "a double click away from the notch in a reply";
}

TEST_F(NotchPointer, OnlyOnePressIsTrackedAndAPressOnAnOpenPanelIsNone) {
    stand(SurfaceState::dormant, Json::object(), {});
    auto& v = notchView();
    // A dormant physical notch lets clicks through, so the island flag is set to have a resting
    // surface that can be pressed.
    v.virtualIsland = true;
    SurfaceLabAccess::snapshot(surface).layout.notch = {600, 0, 200, 37};
    EXPECT_FALSE(surface.beginNotchPress({650, 10}, 2)) << "a double click is not a press";
    EXPECT_FALSE(surface.beginNotchPress({100, 10}, 1)) << "off the notch";
    EXPECT_TRUE(surface.beginNotchPress({650, 10}, 1));
    // A second press is accepted and takes the place of the first: the tracked down point moves
    // from 650 to 660.
    EXPECT_TRUE(surface.beginNotchPress({660, 10}, 1));
    EXPECT_EQ(surface.pointerTrack().notchPress->downView.x, 660);
    EXPECT_TRUE(surface.window().ignoresMouseEvents() == false) << "a tracked press keeps the window taking the mouse";

    // The point is the one accepted above, so only the hidden flag can be the cause of the
    // refusal.
    SurfaceLabAccess::presence(surface).restHidden = true;
    EXPECT_FALSE(surface.beginNotchPress({650, 10}, 1)) << "an island hidden at rest";
    // The hidden flag is taken back in the same step, which leaves the open reply panel as the one
    // reason to refuse.
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::reply;
    SurfaceLabAccess::presence(surface).restHidden = false;
    EXPECT_FALSE(surface.beginNotchPress({650, 10}, 1));
}

TEST_F(NotchPointer, APressWithoutTheButtonGoesStaleAfterHalfASecond) {
    stand(SurfaceState::hint, Json::object(), {});
    EXPECT_TRUE(surface.beginNotchPress({50, 10}, 1));
    // The press is looked at only when syncCursor runs. At 0.4 seconds it is kept, and at 0.4 +
    // 0.1 = 0.5 it is dropped, so the limit itself already counts as stale.
    rig.advance(0.4);
    surface.syncCursor();
    EXPECT_TRUE(surface.pointerTrack().notchPress.has_value());
    rig.advance(0.1);
    surface.syncCursor();
    EXPECT_FALSE(surface.pointerTrack().notchPress.has_value());
    // The pointer did not move between press and expiry, so dropping the press must not report the
    // end of a drag.
    EXPECT_TRUE(typed("notchDragEnd").empty()) << "it never dragged";
}

TEST_F(NotchPointer, TheWindowTakesTheMouseOnlyOverPaintedSurface) {
    stand(SurfaceState::reply, Json::object(), {});
    paint({300, 0, 400, 120});
    pointAt({500, 40});
    surface.syncCursor();
    // (500, 40) is inside the painted 300 to 700, while (100, 40) is left of it. Each syncCursor
    // call sets the window's flag anew from the current position.
    EXPECT_FALSE(surface.window().ignoresMouseEvents());
    pointAt({100, 40});
    surface.syncCursor();
    EXPECT_TRUE(surface.window().ignoresMouseEvents());
}

TEST_F(NotchPointer, PanelHoverGoesIdleThreeSecondsAfterTheLastRealMovement) {
    stand(SurfaceState::reply, Json::object(), {});
    paint({300, 0, 400, 120});
    pointAt({500, 40});
    surface.syncCursor();
    ASSERT_EQ(typed("panelHover").size(), 1u);
    EXPECT_EQ(typed("panelHover")[0]["active"], true);
    // The time of the last real movement is kept, to show below that a tiny shift does not restart
    // the idle clock.
    double moved = surface.pointerTrack().lastPointerMovedAt;

    rig.advance(2);
    pointAt({500.4, 40});
    surface.syncCursor();
    EXPECT_EQ(surface.pointerTrack().lastPointerMovedAt, moved) << "0.4 point is no movement";
    // 2 + 1 seconds have now passed since the first position, as the 0.4 point shift did not
    // count. Three seconds exactly is enough to go idle.
    rig.advance(1);
    surface.syncCursor();
    ASSERT_EQ(typed("panelHover").size(), 2u);
    // Idle is not the same as gone: the pointer is still over the panel, and only `active` turns
    // false.
    EXPECT_EQ(typed("panelHover")[1]["over"], true);
    EXPECT_EQ(typed("panelHover")[1]["active"], false);
    surface.syncCursor();
    EXPECT_EQ(typed("panelHover").size(), 2u) << "only changes are sent";
}

TEST_F(NotchPointer, HoverIsReportedOnlyInHoverDrivenStates) {
    stand(SurfaceState::dormant, Json::object(), {});
    SurfaceLabAccess::snapshot(surface).layout.notch = {600, 0, 200, 37};
    pointAt({650, 10});
    surface.syncCursor();
    ASSERT_EQ(typed("hover").size(), 1u);
    EXPECT_EQ(typed("hover")[0]["over"], true);
    // The pointer stays where it is, so the flag alone ends the hover. No second message goes out,
    // yet hoverInNotch must be cleared or the surface would go on believing it is hovered.
    SurfaceLabAccess::presence(surface).restHidden = true;
    surface.syncCursor();
    EXPECT_EQ(typed("hover").size(), 1u) << "hidden at rest: the flag drops silently";
    EXPECT_FALSE(surface.presence().hoverInNotch);
}

TEST_F(NotchPointer, ClickAwayFiresForAPressOutsideAnOpenPaintedPanel) {
    stand(SurfaceState::reply, Json::object(), {});
    paint({300, 0, 400, 120});
    // The pointer is moved before the event is made, because the event takes its location from the
    // server's mouse position at that moment.
    auto pressAt = [this](Point inView) {
        pointAt(inView);
        rig.app.postGlobalEvent(platform::Event::mouse(platform::EventType::leftMouseDown, rig.server.mouseLocation(), nullptr));
    };
    pressAt({500, 40});
    EXPECT_TRUE(typed("clickAway").empty());
    pressAt({100, 40});
    EXPECT_EQ(typed("clickAway").size(), 1u);
    // The pointer still stands at the outside point that counted in reply, so the unchanged total
    // shows that a hint does not report clicks away.
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::hint;
    surface.reportClickAway();
    EXPECT_EQ(typed("clickAway").size(), 1u);
}

TEST_F(NotchPointer, EscapeInAnotherApplicationHidesTheHintOnlyUnderThePointer) {
    view("hint");
    auto escape = platform::Event::key(platform::EventType::keyDown, 53, "\x1b", "\x1b");
    // Nothing hovers the hint yet, so the key is ignored. Without that rule an Escape typed for
    // another application would close the hint.
    rig.app.postGlobalEvent(escape);
    EXPECT_TRUE(clicks().empty());
    SurfaceLabAccess::presence(surface).hoverInNotch = true;
    rig.app.postGlobalEvent(escape);
    EXPECT_EQ(clickTargets(), std::vector<std::string>{"hide"});
    view("reply");
    rig.app.postGlobalEvent(escape);
    EXPECT_EQ(clicks().size(), 1u) << "the monitor left with the hint";
}

TEST_F(NotchPointer, ScrollRunsAccumulateUntilAReversal) {
    view("reply", R"({"history":[{"role":"user","text":"a"}]})");
    paint({300, 0, 400, 200});
    // Two scrolls in one direction add up: 10 + 12 = 22.
    for (double dy : {10.0, 12.0}) surface.handleScroll(platform::Event::scroll({0, 0}, nullptr, 0, dy));
    EXPECT_EQ(surface.pointer().scrollRun, 22);
    EXPECT_EQ(Surface::scrollFlip(SurfaceState::reply, 1, true, false, 30), std::optional<bool>(true));
    surface.handleScroll(platform::Event::scroll({0, 0}, nullptr, 0, 5, 0, platform::ScrollPhase::changed));
    EXPECT_EQ(surface.pointer().scrollRun, 22) << "momentum is ignored";
    // Turning round starts a new run at the reversing step, giving -4 and not 22 - 4 = 18.
    surface.handleScroll(platform::Event::scroll({0, 0}, nullptr, 0, -4));
    EXPECT_EQ(surface.pointer().scrollRun, -4);
}

TEST(NotchPointerRules, ScrollFlipsAndAccumulation) {
    EXPECT_EQ(Surface::scrollAccumulate(10, 0), 10);
    EXPECT_EQ(Surface::scrollAccumulate(0, -3), -3);
    EXPECT_EQ(Surface::scrollAccumulate(-3, -3), -6);
    // A run of 23.9 is too short to flip, while the scroll test above flips at 30.
    EXPECT_EQ(Surface::scrollFlip(SurfaceState::reply, 1, true, false, 23.9), std::nullopt);
    // The fourth argument is the value to be flipped. Once it is true, a run of -32 turns it to
    // false, and a further run of 40 the other way changes nothing.
    EXPECT_EQ(Surface::scrollFlip(SurfaceState::reply, 1, true, true, -32), std::optional<bool>(false));
    EXPECT_EQ(Surface::scrollFlip(SurfaceState::reply, 1, true, true, 40), std::nullopt);
    EXPECT_EQ(Surface::scrollFlip(SurfaceState::reply, 0, true, false, 40), std::nullopt);
    EXPECT_EQ(Surface::scrollFlip(SurfaceState::notif, 1, true, false, 40), std::nullopt);
    // An all-zero rectangle is not reached even by a point at its origin, so a surface without a
    // shape does not ask for fast polling.
    EXPECT_FALSE(Surface::fastPollReaches({0, 0}, Rect{}));
    // The reach is 120 points from the nearest edge: x -119 is 119 away and counts, -120 is the
    // last that does, and -121 is out.
    EXPECT_TRUE(Surface::fastPollReaches({-119, 50}, Rect{0, 0, 10, 10}));
    EXPECT_TRUE(Surface::fastPollReaches({-120, 5}, Rect{0, 0, 10, 10})) << "exactly the reach away still counts";
    EXPECT_TRUE(Surface::fastPollReaches({5, -120}, Rect{0, 0, 10, 10}));
    EXPECT_FALSE(Surface::fastPollReaches({5, 5}, Rect{5, 5, 0, 0})) << "an empty shape reaches not even its origin";
    EXPECT_FALSE(Surface::fastPollReaches({-121, 5}, Rect{0, 0, 10, 10}));
    // The four flags are equal in both calls, so the state decides. Reply has nothing new to tell,
    // while hint gives a pair of false values that ends the hover.
    EXPECT_EQ(Surface::panelHoverEmission(true, true, SurfaceState::reply, true, true), std::nullopt);
    EXPECT_EQ(Surface::panelHoverEmission(true, true, SurfaceState::hint, true, true), (std::pair{false, false}));
}

TEST_F(NotchPointer, TheDropBarGrowsByTwiceTheRoomToANearScreenEdge) {
    SurfaceLabAccess::snapshot(surface).layout.notch = {50, 0, 200, 37};
    config(R"({"reducedMotion":true})");
    // The rectangle is set again after config, so the bar is measured from it whatever config did
    // to the layout.
    SurfaceLabAccess::snapshot(surface).layout.notch = {50, 0, 200, 37};
    surface.applyDropTargetBar();
    // The growth is shared by both sides: 72 is 36 on each, which fits in the 50 points left of
    // the notch. In the middle of the window it is 160, or 80 on each side.
    EXPECT_EQ(surface.spring().target[1], surface.geo().notchWidth + 72);
    EXPECT_EQ(surface.spring().cur, surface.spring().target) << "reduced motion jumps";
    EXPECT_EQ(surface.spring().target[2], surface.geo().notchHeight + 34);

    double middle = surface.window().frame().width / 2;
    // Half the window's width less 100 centres the 200 wide notch, so neither edge limits the
    // growth.
    SurfaceLabAccess::snapshot(surface).layout.notch = {middle - 100, 0, 200, 37};
    surface.applyDropTargetBar();
    EXPECT_EQ(surface.spring().target[1], surface.geo().notchWidth + 160);
    EXPECT_TRUE(typed("heightSettled").empty());
}

} // namespace
} // namespace notch

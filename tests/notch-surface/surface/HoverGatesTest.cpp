// The painted-shape test, the hover, panel-hover and click-away gates, the fast
// pointer poll, the local press monitor and the hint's Escape, on a manual clock
// with injected pointer, button and key events.
#include "tests/notch-surface/surface/PointerTestSupport.h"

#include "tests/notch-surface/surface/EditorsTestSupport.h"

namespace notch {
namespace {

using platform::Json;
using platform::Point;
using platform::Rect;
using testing::RunAs;

// The partition test below walks this list. Its length comes from the entries alone, so a state
// added to the enum is not checked until it is added here too.
constexpr std::array allStates{SurfaceState::dormant, SurfaceState::hint,  SurfaceState::listening, SurfaceState::thinking,
                               SurfaceState::reply,   SurfaceState::error, SurfaceState::notice,    SurfaceState::notif};

// Gives the tests one known shape to aim at, 300 to 700 across and 0 to 120 down, and a way to
// tell whether a poll tick went on to a sync. With y under 120, a point at x 500 lies on the shape
// and one at x 100 lies to its left.
class HoverGates : public testing::PointerFixture {
public:
    HoverGates() { paint({300, 0, 400, 120}); }

    // One tick of the poll; whether it synced shows as a counted pointer move.
    bool tickSynced() {
        // The result shows a sync only if the pointer stands somewhere other than the last
        // recorded position; a sync at the same place would return false. Callers therefore move
        // the pointer, or have an unrecorded move pending, before they call.
        const Point before = surface.pointerTrack().lastPointerPos;
        surface.fastCursorTick();
        return surface.pointerTrack().lastPointerPos != before;
    }

    void press(unsigned buttons) { rig.server.setPressedMouseButtons(buttons); }
};

TEST_F(HoverGates, EachStateIsEitherHoverDrivenOrAnOpenPanel) {
    for (SurfaceState state : allStates) {
        // Only dormant and hint react to hover; the other six states must count as open panels.
        // The expected value is worked out once and negated for the panel rules, so a state that
        // fell into both groups or neither would fail.
        const bool hover = state == SurfaceState::dormant || state == SurfaceState::hint;
        const auto name = std::string(rawValue(state));
        EXPECT_EQ(Surface::isHoverDrivenState(state), hover) << name;
        EXPECT_EQ(Surface::isOpenPanelState(state), !hover) << name;
        for (bool restHidden : {false, true}) {
            EXPECT_EQ(Surface::hoverReveals(state, restHidden), hover && !restHidden) << name;
            EXPECT_FALSE(Surface::hoverReveals(state, restHidden) && Surface::isOpenPanelState(state)) << name;
        }
        for (bool painted : {false, true}) {
            EXPECT_EQ(Surface::panelHoverOver(state, painted), !hover && painted) << name;
            for (bool active : {false, true})
                EXPECT_EQ(Surface::panelHoverActive(state, painted, active), !hover && painted && active) << name;
            for (bool inside : {false, true})
                EXPECT_EQ(Surface::clickAwayFires(state, painted, inside), !hover && painted && !inside) << name;
        }
    }
}

TEST_F(HoverGates, APointerStaysActiveForLessThanThreeSeconds) {
    // The first argument is the present time and the second the last move. 12.999 - 10 is 2.999
    // seconds and still counts; exactly 3 seconds does not, as the limit is exclusive.
    EXPECT_TRUE(Surface::pointerRecentlyMoved(12.999, 10));
    EXPECT_FALSE(Surface::pointerRecentlyMoved(13, 10));
}

TEST_F(HoverGates, PaintedOnlyAboveTheFadeLineAndInDormantOnlyWhereARestBodyShows) {
    struct Case {
        const char* name;
        SurfaceState state;
        double alpha;
        bool island;
        std::optional<CompanionDrawn> drawn;
        bool restHidden;
        bool painted;
    };
    // In dormant, the island or a companion drawn as rest, hover or status makes a body, and a
    // companion drawn as panel does not. Hidden at rest takes the island away again. The reply
    // rows fix the fade line: alpha 0.05 is not painted and 0.051 is.
    const std::vector<Case> cases{
        {"dormant physical notch", SurfaceState::dormant, 1, false, std::nullopt, false, false},
        {"dormant island", SurfaceState::dormant, 1, true, std::nullopt, false, true},
        {"dormant island hidden at rest", SurfaceState::dormant, 1, true, std::nullopt, true, false},
        {"dormant resting companion", SurfaceState::dormant, 1, false, CompanionDrawn::rest, false, true},
        {"dormant hovering companion", SurfaceState::dormant, 1, false, CompanionDrawn::hover, false, true},
        {"dormant status companion", SurfaceState::dormant, 1, false, CompanionDrawn::status, false, true},
        {"dormant companion panel", SurfaceState::dormant, 1, false, CompanionDrawn::panel, false, false},
        {"dormant island faded", SurfaceState::dormant, 0.05, true, std::nullopt, false, false},
        {"reply at 0.05", SurfaceState::reply, 0.05, false, std::nullopt, false, false},
        {"reply at 0.051", SurfaceState::reply, 0.051, false, std::nullopt, false, true},
        {"hint on a physical notch", SurfaceState::hint, 1, false, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SurfaceLabAccess::snapshot(surface).state = c.state;
        auto& v = notchView();
        v.surfaceAlpha = c.alpha;
        v.virtualIsland = c.island;
        v.companionDrawn = c.drawn;
        v.restHidden = c.restHidden;
        EXPECT_EQ(surface.paintedAt({500, 60}), c.painted) << c.name;
        EXPECT_FALSE(surface.paintedAt({100, 60})) << c.name << ": outside the shape";
    }
    // State and alpha both pass here, which leaves the empty path as the only reason for the
    // answer to be false.
    notchView().shapePath = platform::Path();
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::reply;
    notchView().surfaceAlpha = 1;
    EXPECT_FALSE(surface.paintedAt({500, 60})) << "no shape, nothing painted";
}

TEST_F(HoverGates, PanelHoverDropsActiveAfterThreeStillSecondsAndHalfAPointIsNoMove) {
    stand(SurfaceState::reply, Json::object(), {});
    pointAt({500, 40});
    surface.syncCursor();
    // 3.01 seconds is just past the activity limit. No sync is called after it: the poll runs on
    // the same manual clock and sends the second message by itself.
    rig.advance(3.01);
    auto flags = [this] {
        std::vector<std::pair<bool, bool>> out;
        for (const auto& hover : typed("panelHover")) out.emplace_back(hover["over"], hover["active"]);
        return out;
    };
    EXPECT_EQ(flags(), (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}})) << "the poll saw it go still";
    // Both axes move by 0.5, about 0.71 in a straight line, and this still counts as no move, so
    // the limit holds for each axis by itself.
    pointAt({500.5, 40.5});
    surface.syncCursor();
    EXPECT_EQ(flags().size(), 2u) << "a 0.5-point wiggle";
    // The distance is taken from the last accepted position, x 500, which gives 0.6. Had the
    // wiggle replaced that position, this step would be only 0.1 in x and 0.5 in y, and slow
    // movement might never count.
    pointAt({500.6, 40});
    surface.syncCursor();
    EXPECT_EQ(flags(), (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {true, true}})) << "a 0.6-point move";
}

TEST_F(HoverGates, HoverDrivenStatesNeverSendPanelHoverAndTheHintNeverDropsHoverSilently) {
    for (SurfaceState state : {SurfaceState::dormant, SurfaceState::hint}) {
        sent.clear();
        stand(state, Json::object(), {});
        // The first pass ends with the pointer over the notch. Without this reset the second pass
        // could start with the flag set, and its first point would be no change and send nothing.
        SurfaceLabAccess::presence(surface).hoverInNotch = false;
        notchView().virtualIsland = true;
        auto& layout = SurfaceLabAccess::snapshot(surface).layout;
        layout.notch = {400, 0, 200, 37};
        layout.bar = {350, 0, 300, 60};
        for (Point p : {Point{500, 20}, Point{100, 20}, Point{500, 20}}) {
            pointAt(p);
            surface.syncCursor();
        }
        const auto name = std::string(rawValue(state));
        EXPECT_TRUE(typed("panelHover").empty()) << name;
        std::vector<bool> overs;
        for (const auto& hover : typed("hover")) overs.push_back(hover["over"]);
        EXPECT_EQ(overs, (std::vector<bool>{true, false, true})) << name << ": every change of hover is sent";
    }
}

TEST_F(HoverGates, HideLeavesThePanelOnceAndOnlyInTheNormalRun) {
    view("reply");
    paint({300, 0, 400, 120});
    pointAt({500, 40});
    surface.syncCursor();
    ASSERT_TRUE(surface.pointerTrack().panelHoverOver);
    sent.clear();
    send(R"({"t":"hide"})");
    send(R"({"t":"hide"})");
    ASSERT_EQ(typed("panelHover").size(), 1u);
    const Json leave = typed("panelHover")[0];
    EXPECT_EQ(leave["over"], false);
    EXPECT_EQ(leave["active"], false);
    EXPECT_EQ(leave["epoch"], 1) << "stamped by the gate";

    send(R"({"t":"show"})");
    view("reply");
    paint({300, 0, 400, 120});
    surface.syncCursor();
    ASSERT_TRUE(surface.pointerTrack().panelHoverActive);
    sent.clear();
    {
        RunAs lab(RunMode::selftest);
        surface.emitPanelHoverLeaveIfNeeded();
    }
    EXPECT_TRUE(typed("panelHover").empty());
    EXPECT_FALSE(surface.pointerTrack().panelHoverOver) << "the flags are cleared in every run";
    EXPECT_FALSE(surface.pointerTrack().panelHoverActive);
}

TEST_F(HoverGates, ClickAwayOnlyForAPressElsewhereWhileAnOpenPanelIsPaintedAndShown) {
    // The event takes its place from the server after the pointer was moved, so the two agree. It
    // carries no window, as a press that lands in another application does.
    auto pressElsewhere = [this] {
        pointAt({100, 40});
        rig.app.postGlobalEvent(platform::Event::mouse(platform::EventType::leftMouseDown, rig.server.mouseLocation(), nullptr));
    };
    struct Case {
        const char* name;
        SurfaceState state;
        double alpha;
        bool hidden;
        bool fires;
    };
    const std::vector<Case> cases{
        {"reply painted", SurfaceState::reply, 1, false, true},
        {"dormant", SurfaceState::dormant, 1, false, false},
        {"reply hidden", SurfaceState::reply, 1, true, false},
        {"reply faded to 0.05", SurfaceState::reply, 0.05, false, false},
        {"reply at 0.051", SurfaceState::reply, 0.051, false, true},
    };
    for (const auto& c : cases) {
        sent.clear();
        SurfaceLabAccess::snapshot(surface).state = c.state;
        SurfaceLabAccess::presence(surface).hidden = c.hidden;
        paint({300, 0, 400, 120}, c.alpha);
        pressElsewhere();
        EXPECT_EQ(typed("clickAway").size(), c.fires ? 1u : 0u) << c.name;
    }
    sent.clear();
    SurfaceLabAccess::presence(surface).hidden = false;
    notchView().shapePath = platform::Path();
    pressElsewhere();
    EXPECT_TRUE(typed("clickAway").empty()) << "an empty shape";
}

TEST_F(HoverGates, TheHintsEscapeActsOnKeyCode53AloneAndNeverKeepsAKey) {
    view("hint");
    SurfaceLabAccess::presence(surface).hoverInNotch = true;
    // These events carry the Escape character under other key codes, and the one after the loop
    // carries code 53 with no character. Together they show that the match is made on the code
    // alone.
    for (int code : {0, 36, 48, 52, 54}) {
        rig.app.postGlobalEvent(platform::Event::key(platform::EventType::keyDown, code, "\x1b", "\x1b"));
    }
    EXPECT_TRUE(clicks().empty()) << "an Escape character under another key code";
    rig.app.postGlobalEvent(platform::Event::key(platform::EventType::keyDown, 53, "", ""));
    EXPECT_EQ(clickTargets(), std::vector<std::string>{"hide"});

    // The surface's own keys pass its monitors untouched.
    for (int code : {53, 8}) {
        auto key = platform::Event::key(platform::EventType::keyDown, code, "c", "c", 0, &SurfaceLabAccess::window(surface));
        // A local monitor can swallow an event by returning none, so an empty result would mean
        // the key was taken. Code 53 must come through too, even while the hint is up and acts on
        // the same code from a global event.
        auto passed = rig.app.eventMonitors().runLocal(key);
        ASSERT_TRUE(passed.has_value()) << code;
        EXPECT_EQ(passed->keyCode, code);
    }

    view("reply");
    rig.app.postGlobalEvent(platform::Event::key(platform::EventType::keyDown, 53, "", ""));
    EXPECT_EQ(clicks().size(), 1u) << "Escape in the reply state";
}

TEST_F(HoverGates, NoHintMonitorAndNoPointerEventsOutsideTheNormalRun) {
    RunAs lab(RunMode::selftest);
    const auto monitors = rig.app.eventMonitors().count();
    view("hint");
    EXPECT_EQ(rig.app.eventMonitors().count(), monitors);
    SurfaceLabAccess::snapshot(surface).layout.bar = {300, 0, 400, 120};
    pointAt({500, 40});
    surface.syncCursor();
    EXPECT_TRUE(surface.presence().hoverInNotch) << "the state is kept";
    EXPECT_TRUE(typed("hover").empty());
}

TEST_F(HoverGates, TheClickThroughPollLooksNoFurtherThan120PointsFromTheShapeWithTheButtonUp) {
    stand(SurfaceState::dormant, Json::object(), {});
    ASSERT_TRUE(surface.window().ignoresMouseEvents());
    // The shape spans x 300 to 700; its reach ends 120 points beyond.
    pointAt({821, 60});
    EXPECT_FALSE(tickSynced()) << "121 points beyond the shape";
    pointAt({822, 60});
    EXPECT_FALSE(tickSynced());
    // The pointer has not moved since the failed tick at x 822, and that position was never
    // recorded. The sync that the held button allows therefore still shows up as a move.
    press(1);
    EXPECT_TRUE(tickSynced()) << "the button is down";
    press(0);
    pointAt({819, 60});
    EXPECT_TRUE(tickSynced()) << "119 points beyond the shape";
    ASSERT_TRUE(surface.window().ignoresMouseEvents());

    notchView().shapePath = platform::Path();
    pointAt({500, 60});
    EXPECT_FALSE(tickSynced()) << "no shape to be near";
}

TEST_F(HoverGates, AStillPointerOverAClickThroughWindowCostsOnlyItsRead) {
    stand(SurfaceState::dormant, Json::object(), {});
    notchView().virtualIsland = true;
    SurfaceLabAccess::snapshot(surface).layout.notch = {300, 0, 400, 37};
    // y 150 is 30 points below the shape, well inside the poll's reach of 120. Distance therefore
    // cannot be what stops the second tick; the unchanged position and buttons are.
    pointAt({500, 150});
    surface.fastCursorTick();
    ASSERT_TRUE(surface.window().ignoresMouseEvents()) << "below the painted island";
    // A hover flag out of step shows whether the next tick syncs.
    SurfaceLabAccess::presence(surface).hoverInNotch = true;
    surface.fastCursorTick();
    EXPECT_TRUE(typed("hover").empty()) << "same place, same buttons";
    // One point of movement is enough to sync. The sync finds the pointer outside the notch,
    // corrects the planted flag and sends hover with over false.
    pointAt({501, 150});
    surface.fastCursorTick();
    ASSERT_EQ(typed("hover").size(), 1u);
    EXPECT_EQ(typed("hover")[0]["over"], false);
}

TEST_F(HoverGates, ThePollTicksEveryThirtiethOfASecondWithATenthOfThatSlackAndStopsWhenAsked) {
    stand(SurfaceState::reply, Json::object(), {});
    pointAt({500, 40});
    surface.syncCursor();
    ASSERT_FALSE(surface.window().ignoresMouseEvents());
    ASSERT_TRUE(surface.pointerTrack().fastCursorPollTimer.has_value()) << "the window takes the mouse";
    const double start = rig.clock.uptime();
    pointAt({510, 40});
    // The tick is due at 1/30 second, about 0.0333, and its slack of 0.01 moves it to about
    // 0.0433. At 0.03 nothing has fired; by 0.13 it has, and later ticks see a still pointer and
    // leave the time of the move alone.
    rig.advance(0.03);
    EXPECT_EQ(surface.pointerTrack().lastPointerPos.x, 500) << "not due yet";
    rig.advance(0.1);
    EXPECT_EQ(surface.pointerTrack().lastPointerPos.x, 510);
    EXPECT_NEAR(surface.pointerTrack().lastPointerMovedAt - start, 1.0 / 30 + 0.01, 1e-9) << "fired at the end of its slack";

    surface.syncFastCursorPoll(true);
    // The handle is copied out before the poll is stopped, because stopping empties the optional.
    // The loop can then be asked whether the timer itself was cancelled and not merely forgotten.
    auto timer = *surface.pointerTrack().fastCursorPollTimer;
    EXPECT_TRUE(rig.loop.isScheduled(timer)) << "asking again keeps the one timer";
    surface.syncFastCursorPoll(false);
    EXPECT_FALSE(surface.pointerTrack().fastCursorPollTimer.has_value());
    EXPECT_FALSE(rig.loop.isScheduled(timer));
}

TEST_F(HoverGates, AnEditedDraftKeepsTheFastPollWhileTheWindowIsClickThrough) {
    SurfaceLabAccess::snapshot(surface).editingDraft = true;
    stand(SurfaceState::reply, testing::EditorsFixture::draftPayload("See you at one."),
          testing::EditorsFixture::editorControls());
    auto* editor = surface.editors().editField.get();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->string(), "See you at one.");
    SurfaceLabAccess::window(surface).allowKey = false;
    pointAt({500, 400});
    surface.syncCursor();
    ASSERT_TRUE(surface.window().ignoresMouseEvents()) << "far below the painted shape";
    EXPECT_FALSE(surface.pointerTrack().fastCursorPollTimer.has_value()) << "the editor shows what was pushed";
    // The poll depends on how the editor's text compares with the pushed text at each sync. Typing
    // the old text back therefore ends it; having been edited once does not keep it running.
    editor->setString("See you at two.");
    surface.syncCursor();
    EXPECT_TRUE(surface.pointerTrack().fastCursorPollTimer.has_value()) << "an edited draft keeps the fast poll";
    editor->setString("See you at one.");
    surface.syncCursor();
    EXPECT_FALSE(surface.pointerTrack().fastCursorPollTimer.has_value()) << "typed back to the prefill";
}

TEST_F(HoverGates, AHiddenWindowStopsThePollAndTurnsClickThrough) {
    stand(SurfaceState::reply, Json::object(), {});
    pointAt({500, 40});
    surface.syncCursor();
    ASSERT_TRUE(surface.pointerTrack().fastCursorPollTimer.has_value());
    // Nothing syncs by hand after this. A tick comes about 0.0433 seconds after it is scheduled,
    // so the 0.05 below leaves room for one to notice that the window is gone.
    SurfaceLabAccess::window(surface).orderOut();
    rig.advance(0.05);
    EXPECT_FALSE(surface.pointerTrack().fastCursorPollTimer.has_value());
    EXPECT_TRUE(surface.window().ignoresMouseEvents());
}

TEST_F(HoverGates, APressThatBeganOnTheShapeKeepsTheMouseUntilItsRelease) {
    stand(SurfaceState::reply, Json::object(), {});
    auto& window = SurfaceLabAccess::window(surface);
    pointAt({500, 40});
    surface.syncCursor();
    ASSERT_FALSE(window.ignoresMouseEvents());
    auto inWindow = notchView().convertTo(Point{500, 40}, nullptr);
    rig.app.sendEvent(platform::Event::mouse(platform::EventType::leftMouseDown, inWindow, &window));
    ASSERT_EQ(rig.server.pressedMouseButtons() & 1u, 1u);
    pointAt({100, 40});
    surface.syncCursor();
    EXPECT_FALSE(window.ignoresMouseEvents()) << "the gesture keeps its events off the shape";
    rig.app.sendEvent(
        platform::Event::mouse(platform::EventType::leftMouseUp, notchView().convertTo(Point{100, 40}, nullptr), &window));
    // The release only queues the sync. Checking before the loop has run would still find the
    // window taking the mouse.
    rig.loop.runUntilIdle();
    EXPECT_TRUE(window.ignoresMouseEvents()) << "the release syncs on the next turn";

    // A press that began off the shape holds nothing.
    rig.app.sendEvent(
        platform::Event::mouse(platform::EventType::leftMouseDown, notchView().convertTo(Point{100, 40}, nullptr), &window));
    // The left button is down again, but the press started at x 100, off the shape, so the window
    // must stay click-through.
    surface.syncCursor();
    EXPECT_TRUE(window.ignoresMouseEvents());
}

} // namespace
} // namespace notch

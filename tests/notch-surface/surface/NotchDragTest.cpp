// A press on the notch tracked until its release, with injected events and the
// manual clock: the click, the drag that peels the notch, its throttle and
// flush, Escape, the watchdog, the trace and the magnet.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include "platform/ui/Event.h"
#include "platform/ui/WindowServer.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Event;
using platform::EventType;
using platform::Json;
using platform::Point;

// The press in two coordinate systems: a point on the notch in the view, and a screen point whose
// y grows upwards. The host is told y from the top of the screen, so 900 is reported as 82 on the
// rig's screen, which is 982 points high.
constexpr Point downView{400, 10};
constexpr Point downScreen{700, 900};

// Starts a press, feeds it moves, keys and releases, and reads the outcome from the messages in
// sent. story() reduces them to drag events and clicks in order, which makes a missing, repeated
// or late message visible; typed() returns the full objects where their fields matter.
class NotchDrag : public testing::ControlsFixture {
public:
    NotchDrag() {
        surface.start();
        view("hint");
        standHint();
        // Whatever starting up and the first view have sent is dropped, so each story begins with
        // the press.
        sent.clear();
    }

    // Writes the hint's layout straight into the snapshot, so that downView surely lies on the
    // notch and neither a control nor a companion can claim the point.
    void standHint() {
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = SurfaceState::hint;
        snapshot.layout.controls = {};
        snapshot.layout.companion = std::nullopt;
        snapshot.layout.notch = {300, 0, 200, 37};
    }

    // beginNotchPress is passed only the view point and the click count, so the screen location
    // and the held button have to be set on the window server beforehand.
    bool press(Point screen = downScreen) {
        rig.server.setMouseLocation(screen);
        rig.server.setPressedMouseButtons(1);
        return surface.beginNotchPress(downView, 1);
    }
    // Events posted here have no window, so their location is already a screen point.
    void drag(Point screen) { rig.app.postGlobalEvent(Event::mouse(EventType::leftMouseDragged, screen, nullptr)); }
    void release(Point screen) { rig.app.postGlobalEvent(Event::mouse(EventType::leftMouseUp, screen, nullptr)); }
    void key(int code) { rig.app.postGlobalEvent(Event::key(EventType::keyDown, code, "", "")); }

    // The drag events and clicks, in order, as "type x y" or "click target".
    std::vector<std::string> story() const {
        std::vector<std::string> out;
        for (const auto& object : sent) {
            std::string t = object.value("t", "");
            if (t == "click") {
                out.push_back("click " + object.value("target", ""));
            } else if (t.starts_with("notchDrag")) {
                std::ostringstream line;
                line << t;
                // A cancel carries no coordinates and appears as its bare type. The stream prints
                // up to six significant digits, so a coordinate sent unrounded, such as 720.04,
                // would be visible in the story.
                if (object.contains("x")) line << " " << object["x"].get<double>() << " " << object["y"].get<double>();
                out.push_back(line.str());
            }
        }
        return out;
    }

    std::vector<Json> typed(const std::string& type) const {
        std::vector<Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == type) out.push_back(object);
        }
        return out;
    }

    // Compared before and after a press, so it does not matter how many monitors the started
    // surface already has.
    std::size_t monitorCount() { return rig.app.eventMonitors().count(); }
};

TEST_F(NotchDrag, PeelDragClickWatchdogAndScreenPoints) {
    struct Peel {
        SurfaceState state;
        bool island;
        bool onTalk;
        int clicks;
        bool peels;
    };
    // Peeling needs a single press on the talk area, in the hint or in a dormant surface with an
    // island. The reply, listening and notif cases meet all the other conditions and are still
    // refused, so the state alone decides there.
    const std::vector<Peel> peels{
        {SurfaceState::hint, false, true, 1, true},      {SurfaceState::hint, false, true, 2, false},
        {SurfaceState::hint, false, false, 1, false},    {SurfaceState::dormant, true, true, 1, true},
        {SurfaceState::dormant, false, true, 1, false},  {SurfaceState::reply, true, true, 1, false},
        {SurfaceState::listening, true, true, 1, false}, {SurfaceState::notif, true, true, 1, false},
    };
    for (const auto& p : peels) {
        EXPECT_EQ(Surface::pressCanPeel(p.state, p.island, p.onTalk, p.clicks), p.peels)
            << static_cast<int>(p.state) << " island " << p.island << " talk " << p.onTalk << " clicks " << p.clicks;
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Move {
        double dx;
        double dy;
        bool drags;
    };
    // The straight distance counts and 6 is included: 4.2 both ways is about 5.94 and no drag,
    // 4.25 both ways is about 6.01 and is one. An infinite or NaN offset is refused, although
    // infinity is beyond the threshold.
    const std::vector<Move> moves{{5.9, 0, false},    {6, 0, true},    {0, -6, true},   {-5.9, 0, false},   {4.2, 4.2, false},
                                  {4.25, 4.25, true}, {inf, 0, false}, {0, nan, false}, {-inf, -inf, false}};
    for (const auto& m : moves) EXPECT_EQ(Surface::pressBecameDrag(m.dx, m.dy), m.drags) << m.dx << ", " << m.dy;

    // The end clicks when the first flag is set and the other two are clear; changing any one of
    // them is enough to prevent it.
    EXPECT_TRUE(Surface::pressEndClicks(true, false, false));
    EXPECT_FALSE(Surface::pressEndClicks(false, false, false));
    EXPECT_FALSE(Surface::pressEndClicks(true, true, false));
    EXPECT_FALSE(Surface::pressEndClicks(true, false, true));

    // Half a second is included in the limit, and with the first argument false no length of time
    // fires the watchdog.
    EXPECT_FALSE(Surface::pressWatchdogFires(true, 0.49));
    EXPECT_TRUE(Surface::pressWatchdogFires(true, 0.5));
    EXPECT_FALSE(Surface::pressWatchdogFires(false, 9));

    // 1117 - 1000 = 117. The fraction in x survives here, so the rounding seen in the messages
    // happens in a later step.
    EXPECT_EQ(Surface::topLeftScreenPoint({100.04, 1000}, 1117), (Point{100.04, 117}));
    EXPECT_EQ(Surface::topLeftScreenPoint({5, 7}, 0), (Point{5, -7}));
}

TEST_F(NotchDrag, ThePressBecomesADragAtSixPointsAndOnlyAStillPressClicks) {
    struct Case {
        const char* name;
        Point releaseAt;
        std::vector<std::string> story;
    };
    // A move up the screen raises the screen's y and lowers the reported one: 906 becomes 76 where
    // 900 gave 82. The move that crosses the threshold is reported by the begin event itself, with
    // no separate drag event.
    const std::vector<Case> cases{
        {"released in place", downScreen, {"click notch"}},
        {"moved 5.9 points", {705.9, 900}, {"click notch"}},
        {"moved 6 points", {706, 900}, {"notchDragBegin 706 82", "notchDragEnd 706 82"}},
        {"moved 6 points up", {700, 906}, {"notchDragBegin 700 76", "notchDragEnd 700 76"}},
    };
    for (const auto& c : cases) {
        sent.clear();
        std::size_t before = monitorCount();
        ASSERT_TRUE(press()) << c.name;
        EXPECT_EQ(monitorCount(), before + 4) << c.name << ": two mouse and two key monitors while tracked";
        drag(c.releaseAt);
        release(c.releaseAt);
        EXPECT_EQ(story(), c.story) << c.name;
        EXPECT_FALSE(surface.pointerTrack().notchPress.has_value()) << c.name;
        EXPECT_EQ(monitorCount(), before) << c.name << ": every press monitor removed";
        // Gives anything still waiting time to run before the next case clears sent.
        rig.advance(0.1);
    }
}

TEST_F(NotchDrag, FiveMillisecondDragsSendOneFlushWithThePointerAtFlushTime) {
    ASSERT_TRUE(press());
    // The first drag past the threshold is sent at once. The two that follow, 5 and 10
    // milliseconds later, fall within the throttle and share one waiting flush.
    drag({710, 900});
    rig.advance(0.005);
    drag({711, 900});
    rig.advance(0.005);
    drag({712, 900});
    EXPECT_EQ(story(), (std::vector<std::string>{"notchDragBegin 710 82"})) << "throttled: one flush waits";
    // The pointer moves after the last event, so the reported 720 and 982 - 890 = 92 can come only
    // from a reading made by the flush, not from the event at 712.
    rig.server.setMouseLocation({720.04, 890});
    rig.advance(0.016);
    EXPECT_EQ(story().back(), "notchDrag 720 92") << "the flush reads the pointer when it runs";
    EXPECT_EQ(story().size(), 2u);
    rig.advance(0.1);
    EXPECT_EQ(story().size(), 2u) << "one flush, no more";

    // A direct send inside the flush's wait leaves the flush to send once more.
    drag({730, 900});
    rig.advance(0.005);
    drag({731, 900});
    // Now 17 milliseconds have passed since 730 was sent, so 732 goes out directly while the flush
    // arranged at 731 still waits. Five milliseconds later that flush sends 732 again, which makes
    // five messages in all.
    rig.advance(0.012);
    drag({732, 900});
    EXPECT_EQ(story().back(), "notchDrag 732 82");
    rig.advance(0.005);
    EXPECT_EQ(story().back(), "notchDrag 732 82");
    EXPECT_EQ(story().size(), 5u);
    release({732, 900});
    EXPECT_EQ(story().back(), "notchDragEnd 732 82");
    EXPECT_TRUE(clicks().empty());
}

TEST_F(NotchDrag, AFlushAfterTheReleaseSendsNothing) {
    ASSERT_TRUE(press());
    drag({710, 900});
    rig.advance(0.005);
    // This move is throttled and leaves a flush waiting. The release reports 715 in its end event,
    // and the flush must then find the press over, or the host would get a drag after the end.
    drag({715, 900});
    release({715, 900});
    rig.advance(0.1);
    EXPECT_EQ(story(), (std::vector<std::string>{"notchDragBegin 710 82", "notchDragEnd 715 82"}));
}

TEST_F(NotchDrag, EscapeCancelsThePressAndADragOnce) {
    ASSERT_TRUE(press());
    key(12);
    drag({702, 900});
    key(platform::KeyCode::escape);
    // 20 points would normally start a drag, but the cancelled press stays tracked without
    // reacting until its release.
    drag({720, 900});
    release({720, 900});
    EXPECT_TRUE(story().empty()) << "Escape before the threshold: no event, and the release does not click";

    ASSERT_TRUE(press());
    drag({710, 900});
    key(platform::KeyCode::escape);
    // The second Escape meets a drag already cancelled and must not send another cancel; the move
    // and the release after it stay silent too.
    key(platform::KeyCode::escape);
    drag({730, 900});
    rig.advance(0.1);
    release({730, 900});
    EXPECT_EQ(story(), (std::vector<std::string>{"notchDragBegin 710 82", "notchDragCancel"}));
    ASSERT_EQ(typed("notchDragCancel").size(), 1u);
    EXPECT_EQ(typed("notchDragCancel")[0].size(), 3u) << "only the gate's epoch and turn id";
}

TEST_F(NotchDrag, LocalEventsTrackThePressAndGoOnToTheWindow) {
    auto* window = &SurfaceLabAccess::window(surface);
    ASSERT_TRUE(press());
    const auto& frame = surface.window().frame();
    // Events sent to a window use that window's coordinates, so the frame's origin is subtracted
    // here. The surface has to add it back to report 710 and 82 as it does for a global event.
    auto local = [&](EventType type, Point screen) {
        return Event::mouse(type, {screen.x - frame.x, screen.y - frame.y}, window);
    };
    rig.app.sendEvent(local(EventType::leftMouseDragged, {710, 900}));
    auto escape = Event::key(EventType::keyDown, platform::KeyCode::escape, "\x1b", "\x1b", 0, window);
    rig.app.sendEvent(escape);
    // The release after the cancel sends nothing, but it still has to end the tracking.
    rig.app.sendEvent(local(EventType::leftMouseUp, {710, 900}));
    EXPECT_EQ(story(), (std::vector<std::string>{"notchDragBegin 710 82", "notchDragCancel"}));
    EXPECT_FALSE(surface.pointerTrack().notchPress.has_value());
}

TEST_F(NotchDrag, APrimaryScreen1117PointsHighMeasuresYFromItsTop) {
    // The screens differ in height to show which one counts. From the first, y is 1117 - 1000 =
    // 117; from the second, taller one it would be 440.
    rig.server.setScreens({{1, {0, 0, 1728, 1117}, 2, 32, {}, {}}, {2, {1728, 0, 2560, 1440}, 1, 0, {}, {}}});
    standHint();
    ASSERT_TRUE(press({100.04, 1006}));
    drag({100.04, 1000});
    ASSERT_EQ(typed("notchDragBegin").size(), 1u);
    // The whole object is compared, so an unexpected field fails as well. 100.04 arrives as 100.
    EXPECT_EQ(typed("notchDragBegin")[0], (Json{{"t", "notchDragBegin"}, {"epoch", 1}, {"turnId", "a"}, {"x", 100}, {"y", 117}}));
}

TEST_F(NotchDrag, TheWatchdogEndsAPressWhoseReleaseNoMonitorSaw) {
    struct Case {
        const char* name;
        bool dragged;
        bool cancelled;
        std::vector<std::string> story;
    };
    // A still press ends in silence, a drag gets its end event, and a cancelled drag gets nothing
    // beyond the cancel it has already sent.
    const std::vector<Case> cases{
        {"still", false, false, {}},
        {"dragging", true, false, {"notchDragBegin 710 82", "notchDragEnd 710 82"}},
        {"cancelled drag", true, true, {"notchDragBegin 710 82", "notchDragCancel"}},
    };
    for (const auto& c : cases) {
        sent.clear();
        std::size_t before = monitorCount();
        ASSERT_TRUE(press()) << c.name;
        if (c.dragged) drag({710, 900});
        if (c.cancelled) key(platform::KeyCode::escape);
        // Only the button state changes and no release event is posted, so the surface can learn
        // of the release from the window server alone.
        rig.server.setPressedMouseButtons(0);
        // 0.45 seconds stay under the limit of 0.5, and the further 0.06 pass it. syncCursor is
        // called by hand after each advance to let the surface check.
        rig.advance(0.45);
        surface.syncCursor();
        EXPECT_TRUE(surface.pointerTrack().notchPress.has_value()) << c.name;
        rig.advance(0.06);
        surface.syncCursor();
        EXPECT_FALSE(surface.pointerTrack().notchPress.has_value()) << c.name;
        EXPECT_EQ(story(), c.story) << c.name << ": never a click";
        EXPECT_EQ(monitorCount(), before) << c.name;
    }
}

TEST_F(NotchDrag, AMouseDownOnTheHintsNotchStartsThePress) {
    auto& v = SurfaceLabAccess::view(surface);
    // Unlike press(), this test goes through the window's own event path. The view therefore needs
    // to be opaque, with a shape that contains downView, and the window must accept mouse events.
    v.surfaceAlpha = 1;
    platform::Path shape;
    shape.addRect({200, 0, 400, 60});
    v.shapePath = shape;
    auto& window = SurfaceLabAccess::window(surface);
    window.setIgnoresMouseEvents(false);
    Point inWindow = v.convertTo(downView, nullptr);
    rig.app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow, &window));
    ASSERT_TRUE(surface.pointerTrack().notchPress.has_value());
    EXPECT_EQ(surface.pointerTrack().notchPress->downView, downView);
    EXPECT_TRUE(clicks().empty()) << "the click waits for the release";
    rig.app.sendEvent(Event::mouse(EventType::leftMouseUp, inWindow, &window));
    EXPECT_EQ(story(), (std::vector<std::string>{"click notch"}));
}

TEST_F(NotchDrag, ANewPressEndsTheTrackedDragWithoutAClick) {
    ASSERT_TRUE(press());
    drag({710, 900});
    // No release came for the first press, so starting the second has to close it: the drag gets
    // its end event. The new press starts undragged and can still become a click.
    ASSERT_TRUE(press({710, 900}));
    EXPECT_EQ(story(), (std::vector<std::string>{"notchDragBegin 710 82", "notchDragEnd 710 82"}));
    EXPECT_FALSE(surface.pointerTrack().notchPress->dragging);
    release({710, 900});
    EXPECT_EQ(story().back(), "click notch");
}

TEST_F(NotchDrag, APressThatMayNotPeelGoesStraightToTheClickPath) {
    auto& snapshot = SurfaceLabAccess::snapshot(surface);
    std::size_t before = monitorCount();
    snapshot.state = SurfaceState::reply;
    // False tells the caller that the press was not taken for tracking, and no monitor may be left
    // behind in that case.
    EXPECT_FALSE(press());
    snapshot.state = SurfaceState::hint;
    rig.server.setMouseLocation(downScreen);
    EXPECT_FALSE(surface.beginNotchPress(downView, 2)) << "a double click";
    EXPECT_EQ(monitorCount(), before);
}

TEST_F(NotchDrag, OfflineRunsInstallNoMonitorsAndSendNoDragEvents) {
    for (RunMode mode : {RunMode::selftest, RunMode::probe, RunMode::snapshot}) {
        testing::LabRun lab;
        runMode = mode;
        sent.clear();
        std::size_t before = monitorCount();
        // The press is still accepted in these modes; only the monitors and the messages to the
        // host are left out.
        ASSERT_TRUE(press()) << static_cast<int>(mode);
        EXPECT_EQ(monitorCount(), before) << static_cast<int>(mode);
        drag({720, 900});
        // Without monitors the posted drag reaches nobody, so the move and the end are called
        // directly to show that they send no drag events either.
        surface.notchPressDragged();
        surface.endNotchPress(true);
        EXPECT_TRUE(typed("notchDragBegin").empty() && typed("notchDragEnd").empty()) << static_cast<int>(mode);
    }
}

TEST_F(NotchDrag, TheTraceLogsMouseEventsWhileTheVariableIsSet) {
    ASSERT_TRUE(press());
    ::setenv("VESK_NOTCH_TRACE", "", 1);
    drag({702, 900});
    key(platform::KeyCode::escape);
    ::unsetenv("VESK_NOTCH_TRACE");
    drag({703, 900});
    ::setenv("VESK_NOTCH_TRACE", "1", 1);
    const auto& frame = surface.window().frame();
    rig.app.sendEvent(Event::mouse(EventType::leftMouseUp, {703 - frame.x, 900 - frame.y}, &SurfaceLabAccess::window(surface)));
    ::unsetenv("VESK_NOTCH_TRACE");
    // The drag is logged as 6 and the release as 2, each with the route it came by. Escape,
    // pressed while the variable was set, is no mouse event and leaves no line, and neither does
    // the drag to 703, made while it was unset.
    EXPECT_EQ(logs(), (std::vector<std::string>{"press global 6", "press local 2"}));
    for (const auto& object : sent) {
        if (object.value("t", "") == "log") {
            EXPECT_EQ(object.size(), 2u) << "no epoch or turn id: " << object.dump();
        }
    }
}

TEST_F(NotchDrag, TheMagnetActsOnlyOnAChangeAtRest) {
    auto& snapshot = SurfaceLabAccess::snapshot(surface);
    snapshot.state = SurfaceState::reply;
    // Relayouts are compared with this starting count, so those made while the fixture was set up
    // do not matter.
    auto relayouts = surface.rides().relayoutCount;
    surface.applyMagnet(true);
    EXPECT_TRUE(surface.presence().magnetOn);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts) << "a reply only stores the value";

    snapshot.state = SurfaceState::dormant;
    // The view starts out invisible, so the alpha of 1 checked below must come from the magnet's
    // changes. The stored value is already true, which makes the next call a repeat.
    SurfaceLabAccess::view(surface).surfaceAlpha = 0;
    surface.applyMagnet(true);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts) << "the same value again";
    surface.applyMagnet(false);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts + 1);
    surface.applyMagnet(true);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts + 2);
    EXPECT_EQ(surface.view().surfaceAlpha, 1);

    // With a file drag active the new value is still stored, as in a reply, but the layout is left
    // alone and the count stays at two above the start.
    SurfaceLabAccess::assets(surface).dropActive = true;
    surface.applyMagnet(false);
    EXPECT_FALSE(surface.presence().magnetOn);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts + 2) << "a file drag hovering keeps the drop bar";
}

} // namespace
} // namespace notch

/*
 * Sends made-up events through Application and checks where they end up: key equivalents, the
 * first responder, the pressed view, tracking areas, cursors, monitors or the server's pointer
 * state. EventLog views write each callback as a short string, so one comparison covers both what
 * arrived and in what order. sendEvent() delivers to this application's window, postGlobalEvent()
 * stands for input meant for other applications, and postEvent() queues an event until nextEvent()
 * takes it. The queue tests at the end run a RunLoop on the fixture's clock.
 */
#include "InputFixture.h"

#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

#include <vector>

using namespace platform;
using platform::testing::InputFixture;

namespace {

// A text view that records the commands that reach it.
class RecordingTextView : public TextView {
public:
    using TextView::TextView;
    std::vector<std::string> commands;
    // The base version is not called; the override only leaves a mark that the command got this
    // far.
    void cancelOperation() override { commands.push_back("cancelOperation"); }
};

// A view that records the events it is given.
class EventLog : public View {
public:
    using View::View;
    std::vector<std::string> events;
    // Empty means the view claims no key equivalent.
    std::string equivalent;
    // With no value the view has no say in the cursor, which is not the same as asking for the
    // arrow.
    std::optional<Cursor> shape;

    void mouseDown(const Event& e) override { events.push_back("down " + std::to_string(e.clickCount)); }
    void mouseDragged(const Event&) override { events.push_back("dragged"); }
    void mouseUp(const Event&) override { events.push_back("up"); }
    void mouseEntered(const Event&) override { events.push_back("entered"); }
    void mouseExited(const Event&) override { events.push_back("exited"); }
    void mouseMoved(const Event&) override { events.push_back("moved"); }
    void scrollWheel(const Event& e) override {
        // The delta is cut to a whole number and the phase is written as its raw value, so
        // expected strings contain numbers such as "phase 4".
        events.push_back("scroll " + std::to_string(int(e.scrollingDeltaY)) + " phase " + std::to_string(e.phase));
    }
    void keyDown(const Event& e) override { events.push_back("key " + e.characters); }
    bool acceptsFirstResponder() const override { return true; }
    bool performKeyEquivalent(const Event& e) override {
        // The comparison uses the characters without modifiers, so the key matches by its plain
        // letter while command is held. Returning false leaves the event to others.
        if (equivalent.empty() || e.charactersIgnoringModifiers != equivalent) return false;
        events.push_back("equivalent " + equivalent);
        return true;
    }
    std::optional<Cursor> cursor() const override { return shape; }
};

class EventTest : public InputFixture {
protected:
    // The two views meet at x = 200, so x alone decides which one a point hits.
    std::shared_ptr<EventLog> left = std::make_shared<EventLog>(Rect{0, 0, 200, 300});
    std::shared_ptr<EventLog> right = std::make_shared<EventLog>(Rect{200, 0, 200, 300});

    void SetUp() override {
        InputFixture::SetUp();
        content->addSubview(left);
        content->addSubview(right);
    }
    void move(Point p) { app.sendEvent(Event::mouse(EventType::mouseMoved, inWindow(p), &window, 0)); }
};

} // namespace

TEST_F(InputFixture, CommandVPastesIntoTheFocusedTextViewAndEscapeReachesCancelOperation) {
    auto text = std::make_shared<RecordingTextView>(Rect{0, 0, 300, 40});
    content->addSubview(text);
    // The click gives the text view focus, which both the paste and the Escape below rely on.
    click({10, 10});
    ASSERT_EQ(window.firstResponder(), text.get());

    // The general pasteboard is shared by the whole process, so whatever an earlier test left
    // there is cleared first.
    Pasteboard::general().clearContents();
    Pasteboard::general().setString("from the pasteboard");
    press(KeyCode::v, "v", ModifierFlags::command);
    EXPECT_EQ(text->string(), "from the pasteboard");
    press(KeyCode::v, "v", ModifierFlags::command | ModifierFlags::capsLock);
    EXPECT_EQ(text->string(), "from the pasteboardfrom the pasteboard") << "caps lock does not change the chord";
    press(KeyCode::v, "v", ModifierFlags::command | ModifierFlags::control);
    // "from the pasteboard" has 19 characters and was pasted twice, 2 × 19 = 38; a third paste
    // would make 57.
    EXPECT_EQ(text->length(), 38u) << "control-command-V is no paste";

    press(KeyCode::escape, "\x1B");
    EXPECT_EQ(text->commands, (std::vector<std::string>{"cancelOperation"}));
    EXPECT_EQ(text->length(), 38u) << "Escape types nothing";

    struct Handler : TextViewDelegate {
        std::vector<std::string> seen;
        bool textViewDoCommand(TextView&, std::string_view selector) override {
            seen.push_back(std::string(selector));
            // True means the delegate dealt with the command and the view must not. Return is
            // claimed here, while Escape is declined and goes on to cancelOperation().
            return selector == "insertNewline:";
        }
    } handler;
    text->delegate = &handler;
    press(KeyCode::returnKey, "\r");
    press(KeyCode::escape, "\x1B");
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"insertNewline:", "cancelOperation:"}));
    EXPECT_EQ(text->string().find('\n'), std::string::npos) << "the delegate took Return";
    // One entry comes from the Escape before the delegate was set, the other from the one it
    // declined.
    EXPECT_EQ(text->commands.size(), 2u) << "a command the delegate declines reaches the view";
    // The handler is a local, so the view must not keep pointing at it.
    text->delegate = nullptr;
}

TEST_F(EventTest, KeyEquivalentsComeBeforeTheFirstResponderAndPlainKeysDoNot) {
    // The equivalent belongs to the view without focus, so it can be reached only by a search
    // beyond the first responder.
    right->equivalent = "k";
    window.makeFirstResponder(left.get());
    press(40, "k", ModifierFlags::command);
    // Without command the same key skips that search and goes to the focused view as an ordinary
    // key.
    press(40, "k");
    EXPECT_EQ(right->events, (std::vector<std::string>{"equivalent k"}));
    EXPECT_EQ(left->events, (std::vector<std::string>{"key k"}));
    EXPECT_TRUE(app.sendAction("selectAll:") == false) << "no responder performs an unknown action";
}

TEST_F(EventTest, PressesDragsAndReleasesStayWithThePressedView) {
    app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow({50, 50}), &window, 2));
    // x = 300 is over the right view, yet the drag and the release belong to the view that took
    // the press.
    app.sendEvent(Event::mouse(EventType::leftMouseDragged, inWindow({300, 50}), &window));
    app.sendEvent(Event::mouse(EventType::leftMouseUp, inWindow({300, 50}), &window));
    EXPECT_EQ(left->events, (std::vector<std::string>{"down 2", "dragged", "up"}));
    EXPECT_TRUE(right->events.empty());
    EXPECT_EQ(window.firstResponder(), left.get()) << "a press focuses a view that takes focus";

    // Scrolls go by position, not by focus: the left view is first responder, but the pointer at x
    // = 250 is over the right one.
    app.sendEvent(Event::scroll(inWindow({250, 10}), &window, 0, -3, ScrollPhase::changed));
    EXPECT_EQ(right->events, (std::vector<std::string>{"scroll -3 phase 4"}));

    window.setIgnoresMouseEvents(true);
    app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow({50, 50}), &window));
    EXPECT_EQ(left->events.size(), 3u) << "a click-through window drops the press";
}

TEST_F(EventTest, TrackingAreasHearThePointerEnterMoveAndLeave) {
    using namespace TrackingOptions;
    // With inVisibleRect the area follows the view's visible part, which is why an empty rectangle
    // still tracks the whole view.
    left->addTrackingArea({}, mouseEnteredAndExited | mouseMoved | activeAlways | inVisibleRect);
    move({10, 10});
    move({20, 10});
    move({250, 10});
    move({260, 10});
    // The first move yields both "entered" and "moved", the second "moved", the third "exited",
    // and the fourth, already outside, nothing.
    EXPECT_EQ(left->events, (std::vector<std::string>{"entered", "moved", "moved", "exited"}));

    right->addTrackingArea({0, 0, 10, 10}, mouseEnteredAndExited | activeInKeyWindow);
    window.resignKeyWindow();
    // The point is (5, 5) in the right view, inside its 10 × 10 area, so the window's lost key
    // status is the only thing keeping it quiet.
    move({205, 5});
    EXPECT_TRUE(right->events.empty()) << "an area active in the key window sleeps outside it";
}

TEST_F(EventTest, TheCursorFollowsTheViewUnderThePointer) {
    auto text = std::make_shared<TextView>(Rect{10, 10, 100, 30});
    left->addSubview(text);
    right->shape = Cursor::pointingHand;
    move({20, 20});
    EXPECT_EQ(app.currentCursor(), Cursor::iBeam);
    move({250, 20});
    EXPECT_EQ(app.currentCursor(), Cursor::pointingHand);
    right->shape.reset();
    // The current cursor was the pointing hand. Setting the arrow by hand shows that the next move
    // neither changes it nor brings the old one back.
    app.setCursor(Cursor::arrow);
    move({260, 20});
    EXPECT_EQ(app.currentCursor(), Cursor::arrow) << "a view without a cursor leaves the current one";
}

TEST_F(EventTest, LocalMonitorsSeeTheirMaskAndMaySwallowOrChangeEvents) {
    std::vector<int> seen;
    auto& monitors = app.eventMonitors();
    // A local monitor answers with the event to deliver: the same one passes it on, a changed copy
    // replaces it, and an empty optional stops it there.
    auto watch = monitors.addLocalMonitor(EventMask::mouseMoved | EventMask::leftMouseDragged, [&](const Event& e) {
        seen.push_back(static_cast<int>(e.type));
        return std::optional<Event>(e);
    });
    auto swallow = monitors.addLocalMonitor(EventMask::leftMouseDown, [](const Event&) { return std::optional<Event>(); });
    auto retype = monitors.addLocalMonitor(EventMask::keyDown, [](const Event& e) {
        Event changed = e;
        changed.characters = "Q";
        return std::optional<Event>(changed);
    });
    // The focus is set directly because the press sent below is swallowed and could not give it.
    window.makeFirstResponder(left.get());

    move({10, 10});
    app.sendEvent(Event::mouse(EventType::leftMouseDragged, inWindow({10, 10}), &window));
    app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow({10, 10}), &window));
    press(12, "q");
    // These are the raw values of mouseMoved and leftMouseDragged, the two types in the mask; the
    // press and the key are not in it.
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
    // The drag leaves no entry either, since no view had taken a press, and plain moves reach a
    // view only through a tracking area.
    EXPECT_EQ(left->events, (std::vector<std::string>{"key Q"})) << "the press was swallowed, the key changed";

    monitors.removeMonitor(watch);
    monitors.removeMonitor(swallow);
    monitors.removeMonitor(retype);
    move({10, 10});
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(monitors.count(), 0u);
}

TEST_F(EventTest, GlobalMonitorsSeeOnlyInjectedEventsOfOtherApplications) {
    std::vector<std::string> seen;
    auto& monitors = app.eventMonitors();
    // The token is declared before the monitor because the callback refers to it, and it gets its
    // value when addGlobalMonitor() returns, before any event arrives.
    EventMonitors::Token once = 0;
    once = monitors.addGlobalMonitor(EventMask::leftMouseDown, [&](const Event&) {
        seen.push_back("once");
        // The monitor removes itself while monitors are being called. The one registered after it
        // must still hear the same event, so the first press logs both "once" and "down at 900".
        monitors.removeMonitor(once);
    });
    monitors.addGlobalMonitor(EventMask::leftMouseDown,
                              [&](const Event& e) { seen.push_back("down at " + std::to_string(int(e.locationInWindow.x))); });

    app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow({10, 10}), &window));
    EXPECT_TRUE(seen.empty()) << "the application's own events never reach global monitors";
    app.postGlobalEvent(Event::mouse(EventType::leftMouseDown, {900, 40}, nullptr));
    // This type is outside both masks and adds no entry.
    app.postGlobalEvent(Event::mouse(EventType::mouseMoved, {900, 40}, nullptr));
    app.postGlobalEvent(Event::mouse(EventType::leftMouseDown, {901, 40}, nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"once", "down at 900", "down at 901"}));
    // The single entry is the press given to sendEvent() at the start.
    EXPECT_TRUE(left->events.size() == 1) << "injected events are not delivered to this application's views";
}

TEST(EventMask, BitsFollowTheRawEventTypes) {
    // Each mask is 1 shifted by the raw type: 5 and 6 give 0x20 | 0x40 = 0x60, and 1 and 2 give
    // 0x2 | 0x4 = 0x6.
    EXPECT_EQ(EventMask::mouseMoved | EventMask::leftMouseDragged, 0x60u);
    EXPECT_EQ(EventMask::leftMouseDown | EventMask::leftMouseUp, 0x6u);
    EXPECT_EQ(ModifierFlags::command, 1u << 20);
}

TEST_F(InputFixture, AScrollOverAScrollViewMovesItsDocumentWithinLimits) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 200, 100});
    auto document = std::make_shared<View>(Rect{0, 0, 200, 400});
    scroll->setDocumentView(document);
    content->addSubview(scroll);
    // A negative delta moves further into the document, so −30 turns y from 0 into 30.
    app.sendEvent(Event::scroll(inWindow({50, 50}), &window, 0, -30, ScrollPhase::changed));
    EXPECT_EQ(scroll->documentVisibleRect().y, 30);
    app.sendEvent(Event::scroll(inWindow({50, 50}), &window, 0, -1000, ScrollPhase::changed));
    // The largest offset is document height minus visible height, 400 − 100 = 300.
    EXPECT_EQ(scroll->documentVisibleRect().y, 300) << "the document's end stops the scroll";
    // The first phase is none and only the second is set, and the scroll still counts. 300 − 5000
    // is below the start, so y stops at 0.
    app.sendEvent(Event::scroll(inWindow({50, 50}), &window, 0, 5000, ScrollPhase::none, ScrollPhase::changed));
    EXPECT_EQ(scroll->documentVisibleRect().y, 0);
}

TEST_F(EventTest, AClickThatBringsTheWindowForwardReachesOnlyViewsThatWantIt) {
    struct FirstMouse : EventLog {
        using EventLog::EventLog;
        bool acceptsFirstMouse(const Event*) const override { return true; }
    };
    // It covers x 200 to 250 of the window, so the click at (210, 10) lands on it and not on its
    // parent.
    auto eager = std::make_shared<FirstMouse>(Rect{0, 0, 50, 50});
    right->addSubview(eager);

    window.resignKeyWindow();
    click({10, 10});
    EXPECT_TRUE(window.isKeyWindow());
    // Neither the press nor its release was delivered; the next click, with the window already
    // key, goes through as a pair.
    EXPECT_TRUE(left->events.empty()) << "the first click only made the window key";
    click({10, 10});
    EXPECT_EQ(left->events, (std::vector<std::string>{"down 1", "up"}));

    window.resignKeyWindow();
    click({210, 10});
    // A view that accepts the first click gets it whole, even though the window was not key when
    // it was pressed.
    EXPECT_EQ(eager->events, (std::vector<std::string>{"down 1", "up"}));
}

TEST_F(EventTest, DeliveredAndInjectedEventsMoveTheGlobalPointerAndButtons) {
    app.sendEvent(Event::mouse(EventType::leftMouseDown, {10, 20}, &window, 1, ModifierFlags::shift));
    // The window's origin is (100, 100), so (10, 20) in the window is (110, 120) on the screen.
    // The injected event below has no window, and its location is already a screen position.
    EXPECT_EQ(server.mouseLocation(), (Point{110, 120})) << "window locations are offset by the window's origin";
    EXPECT_EQ(server.pressedMouseButtons(), 1u);
    EXPECT_EQ(server.modifierFlags(), ModifierFlags::shift);
    app.postGlobalEvent(Event::mouse(EventType::rightMouseDown, {900, 5}, nullptr));
    EXPECT_EQ(server.mouseLocation(), (Point{900, 5}));
    // The left button is bit 0 and the right is bit 1, so both held make 3, and releasing the left
    // leaves 2. Delivered and injected events update the same state.
    EXPECT_EQ(server.pressedMouseButtons(), 3u);
    app.sendEvent(Event::mouse(EventType::leftMouseUp, {10, 20}, &window));
    EXPECT_EQ(server.pressedMouseButtons(), 2u);
}

namespace {

using EventQueue = InputFixture;

// EventQueue is another name for InputFixture, which gives these tests their own suite name
// without a new fixture.
TEST_F(EventQueue, TakesOnlyMatchingEventsAndKeepsTheRestQueued) {
    RunLoop loop(clock);
    app.postEvent(Event::mouse(EventType::mouseMoved, {5, 5}, &window));
    app.postEvent(Event::mouse(EventType::leftMouseDragged, {7, 8}, &window));
    // The move was queued first but is not in the mask, so it is passed over and stays queued
    // while the later drag is taken.
    auto taken = app.nextEvent(EventMask::leftMouseDragged | EventMask::leftMouseUp, loop);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->type, EventType::leftMouseDragged);
    EXPECT_EQ(app.queuedEventCount(), 1u);
    // Nothing else matches and no timer could bring anything: none.
    EXPECT_FALSE(app.nextEvent(EventMask::leftMouseUp, loop));
}

TEST_F(EventQueue, PeriodicEventsAndTimersRunWhileTheLoopWaits) {
    RunLoop loop(clock);
    // The press goes in first so that the server has a button down for the release to let go of.
    app.sendEvent(Event::mouse(EventType::leftMouseDown, {5, 5}, &window));
    std::vector<double> seen;
    bool work = false;
    loop.postAfter(0.1, [&] { work = true; });
    loop.postAfter(0.15, [&] { app.postEvent(Event::mouse(EventType::leftMouseUp, {5, 5}, &window)); });
    // The first event comes after 0.06 and then one every 0.04: 0.06, 0.10 and 0.14. The release
    // at 0.15 ends the loop before the one due at 0.18, hence three entries.
    app.startPeriodicEvents(loop, 0.06, 0.04);
    for (;;) {
        auto event = app.nextEvent(EventMask::periodic | EventMask::leftMouseUp, loop);
        ASSERT_TRUE(event);
        if (event->type == EventType::leftMouseUp) break;
        seen.push_back(clock.uptime());
    }
    app.stopPeriodicEvents();
    // The timer at 0.1 is no event, so it ran inside nextEvent() while that was waiting for one.
    EXPECT_TRUE(work);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.06, 1e-9);
    EXPECT_NEAR(seen[2], 0.14, 1e-9);
    // Taking the release let go of the button.
    EXPECT_EQ(server.pressedMouseButtons(), 0u);
    // Periodic events are stopped and no timer is left to wait for, so the call returns empty.
    EXPECT_FALSE(app.nextEvent(EventMask::periodic, loop));
}

} // namespace

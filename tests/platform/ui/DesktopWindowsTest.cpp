/*
 * Opens Window objects through an Application and follows them into the Desktop that other
 * applications see: its window list, hit tests, captures, accessibility elements and JSON state
 * file. The fixture starts with window 5 of process 900 at the top left, so a point that misses
 * the test's own window usually lands on that one, and a blue pixel means nothing was painted over
 * it. Frames given to Window have y up, bounds read from the desktop have y down. For the
 * 982-point screen the conversion is top = 982 − y − height.
 */
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

namespace {

// Captured pixels compare as alpha, red, green, blue from the highest byte down, so opaque red is
// ff ff 00 00.
constexpr std::uint32_t red = 0xffff0000u;
constexpr std::uint32_t blue = 0xff0000ffu;

// One 1512 × 982 screen and another application's blue window at the top left.
desktop::DesktopModel screenWithAnotherWindow() {
    desktop::DesktopModel model;
    model.screens = {desktop::Screen{1, {0, 0, 1512, 982}, 1, 0, {}, {}}};
    desktop::AppRecord other;
    other.pid = 900;
    // The window is entered in three places that must agree: the owner's list here, the records in
    // model.windows, and the front-to-back windowOrder.
    other.windows = {5};
    model.apps.push_back(other);
    desktop::WindowRecord below;
    below.number = 5;
    below.pid = 900;
    below.bounds = {0, 0, 800, 600};
    below.color = "#0000ff";
    model.windows.push_back(below);
    model.windowOrder = {5};
    return model;
}

// The state file's record of a window, or null.
Json writtenWindow(const std::string& statePath, int number) {
    // The file is parsed again on each call, so a test sees what is on disk at that moment and can
    // compare before and after a change.
    Json state = Json::parse(vesk::test::readFile(statePath));
    for (const auto& app : state["apps"]) {
        for (const auto& window : app.value("windows", Json::array())) {
            // In the file a window sits under its application and the process id belongs to the
            // application, so both are handed back together.
            if (window["number"] == number) return Json{{"pid", app["pid"]}, {"window", window}};
        }
    }
    return nullptr;
}

// Members are built in the order they are declared and destroyed in reverse, and the later ones
// take references to the earlier ones: the state path needs the directory, the machine needs the
// path, and the application needs server, workspace and clock. Keep that order when adding a
// member.
class DesktopWindowsTest : public ::testing::Test {
protected:
    vesk::test::TempDir dir;
    std::string statePath = dir / "state.json";
    desktop::Desktop machine{screenWithAnotherWindow(), desktop::DesktopTime::real(), statePath};
    WindowServer server{machine};
    Workspace workspace{machine};
    ManualClock clock;
    // The real process id lets the desktop report this executable's name as the window's owner.
    int pid = static_cast<int>(::getpid());
    Application app{server, workspace, clock, pid};
};

} // namespace

TEST_F(DesktopWindowsTest, AWindowOfThisProcessIsOnTheDesktopUntilItCloses) {
    // y up: 682 from the bottom of a 982-point screen is 200 from its top.
    Window window(app, {100, 682, 200, 100});
    window.setBackgroundColor(Color::rgb(1, 0, 0));
    window.setLevel(WindowLevel::floating);
    window.setIgnoresMouseEvents(true);
    window.orderFront();
    int number = window.windowNumber();
    auto desk = machine.windowServer();

    auto list = desk.windowList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, number) << "a floating window is in front";
    EXPECT_EQ(list[0].ownerPid, pid);
    EXPECT_EQ(list[0].ownerName, "platform_ui_input_test") << "this process, named after its executable";
    // 982 − 682 − 100 = 200 from the top; x and the size are unchanged.
    EXPECT_EQ(list[0].bounds, (Rect{100, 200, 200, 100}));
    EXPECT_EQ(list[0].layer, WindowLevel::floating);
    EXPECT_TRUE(list[0].ignoresMouse);
    EXPECT_EQ(desk.windowNumberAt({150, 250}), 5) << "a window that ignores the mouse lets the point through";
    // Window 5 covers 0 to 800 by 0 to 600 and so lies under every point probed here. This window
    // spans y 200 to 300, which puts 250 inside it and 199.5 just above.
    window.setIgnoresMouseEvents(false);
    EXPECT_EQ(desk.windowNumberAt({150, 250}), number);
    EXPECT_EQ(desk.windowNumberAt({150, 199.5}), 5) << "just above it, the other application's";
    window.setIgnoresMouseEvents(true);

    // The screen has scale 1 and the capture asks for its full 1512 × 982, so pixel coordinates
    // equal desktop points.
    auto shot = machine.capture().captureDisplay(1, 1512, 982, {}, false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(150, 250), red);
    EXPECT_EQ(shot->pixel(150, 150), blue);

    Json written = writtenWindow(statePath, number);
    ASSERT_FALSE(written.is_null());
    EXPECT_EQ(written["pid"], pid);
    EXPECT_EQ(written["window"]["bounds"], (Json{{"x", 100}, {"y", 200}, {"width", 200}, {"height", 100}}));
    EXPECT_EQ(written["window"]["layer"], 3);
    EXPECT_EQ(written["window"]["ignoresMouse"], true);
    EXPECT_EQ(written["window"]["color"], "#ff0000");
    auto reloaded = desktop::loadDescriptionFile(statePath);
    ASSERT_TRUE(std::holds_alternative<desktop::DesktopModel>(reloaded)) << "the state file loads again";
    EXPECT_TRUE(std::get<desktop::DesktopModel>(reloaded).window(number));

    window.close();
    EXPECT_FALSE(desk.window(number));
    // Passing false also lists windows that are off screen, so a count of one shows that closing
    // removed the record and did not just hide it.
    EXPECT_EQ(desk.windowList(false).size(), 1u);
    EXPECT_EQ(desk.windowNumberAt({150, 250}), 5);
    shot = machine.capture().captureDisplay(1, 1512, 982, {}, false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(150, 250), blue);
    EXPECT_TRUE(writtenWindow(statePath, number).is_null());
    EXPECT_FALSE(server.window(number));

    // The window still ignores the mouse from before it was closed; without this the hit test
    // below would answer 5.
    window.setIgnoresMouseEvents(false);
    window.orderFront();
    EXPECT_EQ(window.windowNumber(), number) << "reopened under its number";
    EXPECT_EQ(desk.windowNumberAt({150, 250}), number);
}

TEST_F(DesktopWindowsTest, MovesAlphaAndOrderingReachTheDesktop) {
    Window window(app, {0, 0, 100, 100});
    int number = window.windowNumber();
    auto desk = machine.windowServer();
    // The record exists as soon as the window does, but the default list holds on-screen windows,
    // so only window 5 is counted.
    EXPECT_TRUE(desk.windowList().size() == 1 && desk.window(number)) << "off screen until ordered front";
    EXPECT_FALSE(desk.window(number)->onScreen);

    window.orderFront();
    // 982 − 832 − 100 = 50, so the window covers y 50 up to, but not including, 150.
    window.setFrame({700, 832, 100, 100}, false);
    EXPECT_EQ(desk.window(number)->bounds, (Rect{700, 50, 100, 100}));
    EXPECT_EQ(desk.windowNumberAt({750, 149.9}), number);
    EXPECT_EQ(desk.windowNumberAt({750, 150}), 5) << "the bottom edge is outside";

    window.setAlphaValue(0);
    EXPECT_EQ(desk.windowNumberAt({750, 60}), 5) << "a clear window lets the point through";
    window.setAlphaValue(1);

    // Ordering out keeps the record and marks it off screen, unlike close(), which deletes it. The
    // window's number therefore still works when it is ordered front again.
    window.orderOut();
    EXPECT_EQ(desk.windowList().size(), 1u);
    EXPECT_EQ(desk.windowList(false).size(), 2u);
    EXPECT_EQ(writtenWindow(statePath, number)["window"]["onScreen"], false);
    window.orderFront();
    EXPECT_EQ(desk.windowList().front().number, number);
}

TEST_F(DesktopWindowsTest, AWindowKeepsItsPlaceYUpWhenTheMainScreenChanges) {
    Window window(app, {100, 682, 200, 100});
    window.orderFront();
    // The y-up frame is what stays fixed, so the y-down bounds are worked out again: 1000 − 682 −
    // 100 = 218, where 982 gave 200. Window 5 belongs to another process and keeps its y-down
    // bounds.
    server.setScreens({desktop::Screen{1, {0, 0, 1512, 1000}, 1, 0, {}, {}}});
    EXPECT_EQ(server.window(window.windowNumber())->frame, (Rect{100, 682, 200, 100}));
    EXPECT_EQ(machine.windowServer().window(window.windowNumber())->bounds, (Rect{100, 218, 200, 100}))
        << "18 points further from the taller screen's top";
    EXPECT_EQ(machine.windowServer().window(5)->bounds, (Rect{0, 0, 800, 600})) << "another application's stays put";
}

TEST_F(DesktopWindowsTest, ThePointerIsTheDesktopsTurnedUpsideDown) {
    server.setMouseLocation({10, 982});
    EXPECT_EQ(machine.windowServer().pointer(), (Point{10, 0})) << "the top row of the main screen";
    // This change goes straight to the desktop model, and the server reports it flipped: 982 − 981
    // = 1.
    machine.change([](desktop::DesktopModel& model) { model.pointer = {20, 981}; });
    EXPECT_EQ(server.mouseLocation(), (Point{20, 1}));
}

TEST_F(DesktopWindowsTest, ADestroyedWindowLeavesTheStateFile) {
    int number = 0;
    {
        // The inner scope ends the window's life with no call to close(), so the destructor alone
        // has to remove the record.
        Window window(app, {0, 0, 100, 100});
        window.orderFront();
        number = window.windowNumber();
        EXPECT_FALSE(writtenWindow(statePath, number).is_null());
    }
    EXPECT_TRUE(writtenWindow(statePath, number).is_null());
    EXPECT_FALSE(machine.windowServer().window(number));
}

TEST_F(DesktopWindowsTest, APanelStacksDirectlyAboveAnotherApplicationsWindow) {
    machine.change([](desktop::DesktopModel& model) {
        desktop::WindowRecord front;
        front.number = 7;
        front.pid = 900;
        front.bounds = {0, 0, 50, 50};
        model.windows.push_back(front);
        model.app(900)->windows.push_back(7);
        // Inserting at the beginning puts window 7 in front of 5, which gives the panels something
        // they must stay behind.
        model.windowOrder.insert(model.windowOrder.begin(), 7);
    });
    Window panel(app, {0, 0, 10, 10});
    Window second(app, {0, 0, 10, 10});
    // The panel goes between 7 and 5, then the second goes directly above the panel, hence 7,
    // second, panel, 5. Ordering above a window also shows the panel, with no separate
    // orderFront().
    panel.orderAbove(5);
    second.orderAbove(panel.windowNumber());
    auto order = [&] {
        std::vector<int> numbers;
        for (const auto& w : machine.windowServer().windowList()) numbers.push_back(w.number);
        return numbers;
    };
    EXPECT_EQ(order(), (std::vector<int>{7, second.windowNumber(), panel.windowNumber(), 5}))
        << "under whatever covers the window it is pinned to";
    EXPECT_TRUE(panel.isVisible());
    panel.orderAbove(12345);
    EXPECT_EQ(order().front(), panel.windowNumber()) << "no such window: in front of its level";
}

// Without a state file nothing reads the list between a close and the next open.
TEST(DesktopWindows, AWindowOpenedRightAfterOneClosedIsFound) {
    desktop::Desktop machine(screenWithAnotherWindow());
    WindowServer server(machine);
    Workspace workspace(machine);
    ManualClock clock;
    Application app(server, workspace, clock, 4242);
    Window first(app, {0, 0, 10, 10});
    first.close();
    Window second(app, {0, 0, 10, 10});
    // The desktop holds two windows both before the close and after the second opens, so the count
    // alone cannot tell the two states apart.
    EXPECT_TRUE(machine.windowServer().window(second.windowNumber()));
    EXPECT_FALSE(machine.windowServer().window(first.windowNumber()));
}

TEST_F(DesktopWindowsTest, AClearWindowThatIgnoresTheMouseIsSeenThroughByCapturesAndHitTests) {
    // The other application's window has an element, so the hit test has something to find.
    machine.change([](desktop::DesktopModel& model) {
        model.permissions.accessibility = true;
        desktop::ElementNode node;
        // The id comes from the model's own counter, which is moved on so that the next element
        // gets a different one.
        node.id = model.nextElement++;
        node.pid = 900;
        node.attributes.insert_or_assign("AXRole", desktop::AXValue::string("AXWindow"));
        node.windowNumber = 5;
        model.elements[node.id] = node;
        // The link runs both ways: the element names its window by number and the window names its
        // element by id.
        model.window(5)->element = node.id;
    });
    Window panel(app, {100, 682, 200, 100});
    panel.setOpaque(false);
    panel.setBackgroundColor(Color::clear());
    panel.setIgnoresMouseEvents(true);
    panel.orderFront();
    int number = panel.windowNumber();
    auto desk = machine.windowServer();
    EXPECT_EQ(desk.windowList().front().number, number);
    EXPECT_EQ(desk.windowNumberAt({150, 250}), 5);
    // The point is inside the panel, which covers 100 to 300 by 200 to 300 with y down, so finding
    // process 900 means the panel was skipped.
    auto [code, element] = machine.accessibility().elementAtPosition(desktop::Element::systemWide(), {150, 250});
    EXPECT_EQ(code, desktop::AXError::success);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->pid, 900) << "the element under the panel";

    auto shot = machine.capture().captureDisplay(1, 1512, 982, {}, false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(150, 250), blue) << "no box painted for the clear panel";
    // Clearness is saved with the window and must survive loading.
    EXPECT_EQ(writtenWindow(statePath, number)["window"]["clear"], true);
    auto reloaded = desktop::loadDescriptionFile(statePath);
    ASSERT_TRUE(std::holds_alternative<desktop::DesktopModel>(reloaded));
    EXPECT_TRUE(std::get<desktop::DesktopModel>(reloaded).window(number)->clear);

    // An opaque fill is painted again.
    panel.setOpaque(true);
    panel.setBackgroundColor(Color::rgb(1, 0, 0));
    shot = machine.capture().captureDisplay(1, 1512, 982, {}, false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(150, 250), red);
}

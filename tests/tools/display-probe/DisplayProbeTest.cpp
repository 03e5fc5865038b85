#include "tools/display-probe/DisplayProbe.h"

#include "tests/tools/desktop-readers/ReaderRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vesk::test {
namespace {

using platform::Json;

Json notchedScreen() {
    return Json{{"id", 1},
                {"frame", {{"x", 0}, {"y", 0}, {"width", 1512}, {"height", 982}}},
                {"scale", 2},
                {"safeAreaTop", 32},
                {"auxiliaryTopLeft", {{"x", 0}, {"y", 0}, {"width", 660}, {"height", 32}}},
                {"auxiliaryTopRight", {{"x", 852}, {"y", 0}, {"width", 660}, {"height", 32}}}};
}

Json plainScreen() {
    return Json{{"id", 2}, {"frame", {{"x", 1512}, {"y", 0}, {"width", 1920}, {"height", 1080}}}, {"scale", 1}};
}

Json window(int number, double width, double height, Json extra = Json::object()) {
    Json w{{"number", number}, {"bounds", {{"x", 10 * number}, {"y", 40}, {"width", width}, {"height", height}}}};
    w.update(extra);
    return w;
}

Json app(int pid, Json windows, Json extra = Json::object()) {
    Json a{{"pid", pid}, {"name", "App " + std::to_string(pid)}, {"windows", std::move(windows)}};
    a.update(extra);
    return a;
}

TEST(NotchGeometry, FromTopInsetAndTheAreasBesideTheHousing) {
    platform::desktop::Screen notched{
        1, {0, 0, 1512, 982}, 2, 32, platform::desktop::Rect{0, 0, 660, 32}, platform::desktop::Rect{852, 0, 660, 32}};
    auto notch = tools::notchOf(notched);
    EXPECT_EQ(notch.x, 660);
    EXPECT_EQ(notch.width, 192);
    EXPECT_EQ(notch.height, 32);
    EXPECT_TRUE(notch.hasNotch);

    platform::desktop::Screen plain{2, {1512, 0, 1920, 1080}, 1, 0, std::nullopt, std::nullopt};
    notch = tools::notchOf(plain);
    EXPECT_EQ(notch.x, -1512);
    EXPECT_EQ(notch.width, 1920);
    EXPECT_EQ(notch.height, 0);
    EXPECT_FALSE(notch.hasNotch);

    platform::desktop::Screen narrow = notched;
    narrow.auxiliaryTopRight = platform::desktop::Rect{700, 0, 812, 32};
    EXPECT_EQ(tools::notchOf(narrow).width, 40);
    EXPECT_FALSE(tools::notchOf(narrow).hasNotch);

    platform::desktop::Screen crossed = notched;
    crossed.auxiliaryTopRight = platform::desktop::Rect{600, 0, 912, 32};
    EXPECT_EQ(tools::notchOf(crossed).width, 0);

    platform::desktop::Screen noInset = notched;
    noInset.safeAreaTop = 0;
    EXPECT_FALSE(tools::notchOf(noInset).hasNotch);
}

TEST(DisplayProbe, ScreensWithTheirNotches) {
    DesktopFixture desktop(Json{{"screens", {notchedScreen(), plainScreen()}}});
    auto run = desktop.run("display-probe", {"--unknown"});
    EXPECT_EQ(
        run.line,
        R"({"schema":1,"screens":[)"
        R"({"displayId":1,"scaleFactor":2,"safeAreaTop":32,"hasNotch":true,"notch":{"x":660,"width":192,"height":32}},)"
        R"({"displayId":2,"scaleFactor":1,"safeAreaTop":0,"hasNotch":false,"notch":{"x":-1512,"width":1920,"height":0}}]})");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
}

TEST(DisplayProbe, OlderSystemsHaveNoSafeAreas) {
    DesktopFixture desktop(Json{{"screens", {notchedScreen()}}, {"settings", {{"osVersion", "11.7"}}}});
    EXPECT_EQ(desktop.run("display-probe").line,
              R"({"schema":1,"screens":[{"displayId":1,"scaleFactor":2,"safeAreaTop":0,"hasNotch":false}]})");
}

TEST(DisplayProbe, EmptyDesktopGrantsNothingAndShowsNothing) {
    const std::vector<std::string> none = {"VESK_DESKTOP=", "VESK_DESKTOP_STATE="};
    EXPECT_EQ(runReader("display-probe", {}, none).line, R"({"schema":1,"screens":[]})");
    EXPECT_EQ(runReader("display-probe", {"--window"}, none).line, R"({"schema":1,"screenCapture":"denied"})");
    EXPECT_EQ(runReader("display-probe", {"--permissions"}, none).line,
              R"({"schema":1,"inputMonitoring":"denied","screenCapture":"denied","accessibility":"denied"})");
}

TEST(DisplayProbe, MalformedDescriptionIsSaidOnceAndTheDesktopIsEmpty) {
    TempDir dir;
    writeFile(dir / "desk.json", "{\n  \"screens\": [\n    {\"id\": 1}\n  ]\n}");
    auto run = runReader("display-probe", {}, {"VESK_DESKTOP=" + dir / "desk.json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.line, R"({"schema":1,"screens":[]})");
    EXPECT_EQ(run.stderrText, "VESK_DESKTOP: " + dir / "desk.json" + ":3: screens[0].frame: missing required key \"frame\"\n");
}

TEST(DisplayProbe, ADescriptionThatIsNoRegularFileIsSaidAtOnce) {
    TempDir dir;
    // Neither waits for a writer nor reads without end.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    for (const std::string& path : {dir / "fifo.json", std::string("/dev/zero")}) {
        auto run = runReader("display-probe", {}, {"VESK_DESKTOP=" + path});
        EXPECT_EQ(run.status, 0) << path;
        EXPECT_EQ(run.line, R"({"schema":1,"screens":[]})") << path;
        EXPECT_EQ(run.stderrText, "VESK_DESKTOP: " + path + ": is not a regular file\n");
    }
}

TEST(DisplayProbe, AScreenBeyondTheBoundIsSaidAndNotShown) {
    TempDir dir;
    writeFile(dir / "desk.json",
              "{\"screens\": [{\"id\": 1,\n  \"frame\": {\"x\": 0, \"y\": 0, \"width\": 1e308, \"height\": 900}}]}");
    auto run = runReader("display-probe", {}, {"VESK_DESKTOP=" + dir / "desk.json"});
    EXPECT_EQ(run.line, R"({"schema":1,"screens":[]})");
    EXPECT_EQ(run.stderrText,
              "VESK_DESKTOP: " + dir / "desk.json" + ":2: screens[0].frame.width: expected a number from -1000000 to 1000000\n");
}

TEST(DisplayProbe, PermissionsModeWinsAndReportsWhatWasReadBeforeAsking) {
    Json description{{"permissions",
                      {{"screenRecording", true}, {"answers", {{"inputMonitoring", "granted"}, {"accessibility", "granted"}}}}}};
    {
        DesktopFixture desktop(description);
        auto run = desktop.run("display-probe", {"--window", "--permissions"});
        EXPECT_EQ(run.line, R"({"schema":1,"inputMonitoring":"denied","screenCapture":"granted","accessibility":"denied"})");
        EXPECT_TRUE(desktop.state().is_null()) << "nothing was asked";
    }
    {
        DesktopFixture desktop(description);
        auto run = desktop.run("display-probe", {"--permissions", "--ask-input-monitoring", "--ask-accessibility"});
        // Input monitoring was asked for but is reported as it was; trust granted within the pause counts.
        EXPECT_EQ(run.line, R"({"schema":1,"inputMonitoring":"denied","screenCapture":"granted","accessibility":"granted"})");
        EXPECT_EQ(desktop.state()["permissions"]["inputMonitoring"], true);
    }
}

TEST(DisplayProbe, WindowModeAsksForScreenRecordingOnlyWithRequest) {
    Json description{{"permissions", {{"answers", {{"screenRecording", "granted"}}}}}};
    DesktopFixture plain(description);
    EXPECT_EQ(plain.run("display-probe", {"--window"}).answer["screenCapture"], "denied");
    EXPECT_TRUE(plain.state().is_null());
    DesktopFixture asking(description);
    EXPECT_EQ(asking.run("display-probe", {"--window", "--request"}).answer["screenCapture"], "denied");
    EXPECT_EQ(asking.state()["permissions"]["screenRecording"], true);
}

// Screens are counted from one. The system tests the pointer with y upwards, so a
// screen holds its top row and not the row below its bottom edge: the main screen's
// top row, where the menu bar and the housing are, is on the main screen.
TEST(DisplayProbe, PointerScreenIsCountedFromOne) {
    struct Case {
        double x, y;
        Json expected;
    } cases[] = {
        {2000, 300, Json(2)},    {100, 300, Json(1)},  {-50, 300, Json()}, {10, 0, Json(1)}, // the main screen's top row
        {10, 981, Json(1)},                                                                  // its bottom row
        {10, 982, Json()},                             // below its bottom edge: no screen there
        {1600, 0, Json(2)},                            // the second screen's top row
        {1511.99, 300, Json(1)}, {1512, 300, Json(2)}, // the second screen's left edge
        {400, -0.5, Json()},                           // above every screen
    };
    for (const auto& c : cases) {
        DesktopFixture desktop(Json{{"screens", {notchedScreen(), plainScreen()}}, {"pointer", {{"x", c.x}, {"y", c.y}}}});
        auto answer = desktop.run("display-probe", {"--window"}).answer;
        if (c.expected.is_null()) {
            EXPECT_FALSE(answer.contains("display")) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(answer["display"], c.expected) << c.x << "," << c.y;
        }
    }
}

TEST(DisplayProbe, FrontWindowSkipsTheExcludedProcessAndItsChildren) {
    Json description{{"apps",
                      {app(500, {window(1, 800, 600)}, {{"frontmost", true}}), app(501, {window(2, 800, 600)}),
                       app(600, {window(3, 119, 500), window(4, 120, 120, {{"layer", 3}}), window(5, 120, 120)}),
                       app(700, {window(6, 640, 480)})}},
                     {"processes", {{{"pid", 501}, {"parent", 500}}}},
                     {"windowOrder", {1, 2, 3, 4, 5, 6}}};
    DesktopFixture desktop(description);

    auto front = desktop.run("display-probe", {"--window"}).answer;
    EXPECT_EQ(front["window"], (Json{{"id", 1}, {"app", "App 500"}, {"x", 10}, {"y", 40}, {"width", 800}, {"height", 600}}));

    // The front process and its child are left out; a window below 120 points and one
    // off the normal layer are passed over.
    auto other = desktop.run("display-probe", {"--window", "--exclude-pid", "500"}).answer;
    EXPECT_EQ(other["window"]["id"], 5);
    EXPECT_EQ(other["window"]["app"], "App 600");

    for (const char* nothing : {"0", "-500", "abc"}) {
        EXPECT_EQ(desktop.run("display-probe", {"--window", "--exclude-pid", nothing}).answer["window"]["id"], 1) << nothing;
    }
}

TEST(DisplayProbe, WindowOfAnUnnamedApplicationHasAnEmptyName) {
    DesktopFixture desktop(Json{{"apps", {{{"pid", 800}, {"windows", {window(7, 300, 300)}}}}}});
    auto answer = desktop.run("display-probe", {"--window"}).answer;
    EXPECT_EQ(answer["window"]["app"], "");
    EXPECT_EQ(answer["window"]["id"], 7);
}

} // namespace
} // namespace vesk::test

#include "hands-executor/ax/WindowGuards.h"

#include "hands-executor/ax/VeskIdentity.h"
#include "tests/hands-executor/ax/GuardFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace hands;
using platform::Json;
using vesk::test::GuardFixture;

constexpr std::int32_t host = 77, chrome = 20, firefox = 30, editor = 40;

std::string outcome(const std::function<bool()>& run) {
    try {
        return run() ? "waited" : "clear";
    } catch (const Failure& failure) {
        if (failure.message == veskWindowFailure().message) return "own window";
        if (failure.message == veskTabFailure().message) return "web-app tab";
        return failure.code;
    }
}

// A window of this executor itself (the cursor overlay), with no accessibility element.
Json withOverlay(Json d) {
    d["apps"].push_back(Json::parse(R"({"pid": 4242, "name": "hands-executor", "windows": [
        {"number": 499, "bounds": {"x": 1400, "y": 800, "width": 100, "height": 100}, "element": {"gone": true}}]})"));
    d["windowOrder"].insert(d["windowOrder"].begin(), 499);
    return d;
}

TEST(WindowGuards, HitTestsFindTheApplicationUnderAPoint) {
    GuardFixture fixture(withOverlay(vesk::test::guardDesktop()));
    auto hit = hitAtPoint(*fixture.guard, {420, 55});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->pid, chrome);
    EXPECT_EQ(hit->element, fixture.element(chrome, "chrome-send"));
    EXPECT_EQ(windowHolding(*fixture.guard, *hit->element), fixture.element(chrome, "chrome-window"));
    EXPECT_EQ(appWindow(*fixture.guard, chrome, {420, 55}), fixture.element(chrome, "chrome-window"));
    EXPECT_EQ(appWindow(*fixture.guard, chrome, {10, 10}), std::nullopt);

    EXPECT_FALSE(hitAtPoint(*fixture.guard, {1200, 700})) << "the bare desktop";
    EXPECT_FALSE(hitAtPoint(*fixture.guard, {1450, 850})) << "this executor's own overlay";
}

TEST(WindowGuards, WithoutAnAccessibilityAnswerTheWindowServerNamesTheOwner) {
    Json d = withOverlay(vesk::test::guardDesktop());
    d["permissions"]["accessibility"] = false;
    GuardFixture fixture(d);
    auto hit = hitAtPoint(*fixture.guard, {420, 55});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->pid, chrome);
    EXPECT_FALSE(hit->element);
    EXPECT_FALSE(hitAtPoint(*fixture.guard, {1450, 850}));
}

TEST(WindowGuards, APointGuardRefusesOwnWindowsAndWebAppTabs) {
    struct Row {
        Point point;
        std::string outcome;
    };
    const std::vector<Row> rows = {
        {{20, 20}, "own window"},   // the host's window
        {{420, 55}, "web-app tab"}, // the Chrome tab showing the web app
        {{100, 600}, "clear"},      // the editor
        {{1200, 700}, "clear"},     // nothing there
        {{1450, 850}, "clear"},     // the executor's own overlay is no hit
    };
    GuardFixture fixture(withOverlay(vesk::test::guardDesktop()));
    for (const auto& row : rows)
        EXPECT_EQ(outcome([&] { return refuseVeskWindow(*fixture.guard, row.point); }), row.outcome)
            << row.point.x << "," << row.point.y;
}

TEST(WindowGuards, AnOwnWindowSpansAPointAtAnyDepthUnlessItIsInvisible) {
    Json d = withOverlay(vesk::test::guardDesktop());
    // The editor now lies over the host's window.
    d["apps"][3]["windows"][0]["bounds"] = {{"x", 0}, {"y", 0}, {"width", 400}, {"height", 400}};
    GuardFixture fixture(d);
    EXPECT_TRUE(veskWindowSpans(*fixture.guard, {20, 20}));
    EXPECT_FALSE(veskWindowSpans(*fixture.guard, {1450, 850})) << "the executor's own windows do not count";
    EXPECT_FALSE(veskWindowSpans(*fixture.guard, {420, 500}));

    double start = fixture.clock.uptime();
    EXPECT_EQ(outcome([&] { return refuseVeskWindowUnderPointer(*fixture.guard, {20, 20}); }), "clear");
    EXPECT_NEAR(fixture.clock.uptime() - start, 0.15, 1e-9) << "one settle, then the topmost window decides";
    start = fixture.clock.uptime();
    refuseVeskWindowUnderPointer(*fixture.guard, {100, 450});
    EXPECT_EQ(fixture.clock.uptime(), start);

    d["apps"][0]["windows"][0]["alpha"] = 0;
    GuardFixture clear(d);
    EXPECT_FALSE(veskWindowSpans(*clear.guard, {20, 20}));
}

TEST(WindowGuards, KeyWindowsNameTheirSources) {
    struct Row {
        const char* name;
        std::function<void(Json&)> edit;
        std::string windows;
    };
    auto twoWindows = [](Json& d) {
        Json& app = d["apps"][1];
        app["windows"].push_back(Json::parse(
            R"({"number": 405, "bounds": {"x": 400, "y": 420, "width": 300, "height": 200}, "element": {"id": "second"}})"));
    };
    const std::vector<Row> rows = {
        {"same window", [](Json&) {}, "focused+main"},
        {"two windows",
         [&](Json& d) {
             twoWindows(d);
             d["apps"][1]["focusedWindow"] = 405;
             d["apps"][1]["mainWindow"] = 402;
         },
         "focused,main"},
        {"first minimized",
         [&](Json& d) {
             twoWindows(d);
             d["apps"][1]["windows"][0]["minimized"] = true;
             d["apps"][1]["focusedWindow"] = nullptr;
             d["apps"][1]["mainWindow"] = nullptr;
         },
         "frontmost"},
        {"all minimized",
         [&](Json& d) {
             d["apps"][1]["windows"][0]["minimized"] = true;
             d["apps"][1]["focusedWindow"] = nullptr;
             d["apps"][1]["mainWindow"] = nullptr;
         },
         "none"},
    };
    for (const auto& row : rows) {
        Json d = vesk::test::guardDesktop();
        d["apps"][1]["windows"][0]["element"]["children"] = Json::array(); // no page to wait for
        row.edit(d);
        GuardFixture fixture(d, {});
        auto check = refuseVeskKeyWindows(*fixture.guard, chrome, platform::desktop::Element::application(chrome));
        EXPECT_EQ(check.windows, row.windows) << row.name;
        EXPECT_FALSE(check.waited);
    }
    Json d = vesk::test::guardDesktop();
    d["apps"][1]["windows"][0]["element"]["children"] = Json::array();
    d["apps"][1]["windows"][0]["minimized"] = true;
    d["apps"][1]["windows"].push_back(Json::parse(
        R"({"number": 405, "bounds": {"x": 400, "y": 420, "width": 300, "height": 200}, "element": {"id": "second"}})"));
    d["apps"][1]["focusedWindow"] = nullptr;
    d["apps"][1]["mainWindow"] = nullptr;
    GuardFixture fixture(d);
    auto windows = keyWindowsWithSources(*fixture.guard, platform::desktop::Element::application(chrome));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].window, fixture.element(chrome, "second"));

    GuardFixture editorFixture(vesk::test::guardDesktop());
    EXPECT_EQ(refuseVeskKeyWindows(*editorFixture.guard, editor, platform::desktop::Element::application(editor)).windows,
              "not-a-browser");
    EXPECT_EQ(outcome([&] {
                  return refuseVeskKeyWindows(*editorFixture.guard, host, platform::desktop::Element::application(host)).waited;
              }),
              "own window");
}

TEST(WindowGuards, TheKeyboardGuardWritesOneLinePerPass) {
    struct Row {
        const char* name;
        std::function<void(Json&)> edit;
        std::vector<std::string> lines;
        std::string outcome = "clear";
    };
    auto chromeFront = [](Json& d) {
        d["apps"][3].erase("frontmost");
        d["apps"][1]["frontmost"] = true;
        d["apps"][1]["windows"][0]["element"]["children"][0]["url"] = "https://news.example/";
    };
    const std::vector<Row> rows = {
        {"a browser in front and focused", chromeFront, {"keys-target: focused-app windows=focused+main rereads=0"}},
        {"a focused browser behind the front editor",
         [](Json& d) {
             d["focusedApplication"] = 20;
             d["apps"][1]["windows"][0]["element"]["children"][0]["url"] = "https://news.example/";
         },
         {"keys-target: focused-app windows=focused+main, frontmost-app windows=not-a-browser rereads=0"}},
        {"nothing focused",
         [](Json& d) { d["focusedApplication"] = nullptr; },
         {"keys-target: frontmost-app windows=not-a-browser rereads=0"}},
        {"nothing at all",
         [](Json& d) {
             d["focusedApplication"] = nullptr;
             d["apps"][3].erase("frontmost");
         },
         {"keys-target:  rereads=0"}},
        {"the host focused", [](Json& d) { d["focusedApplication"] = 77; }, {}, "own window"},
        {"the web app focused", [](Json& d) { d["focusedApplication"] = 20; }, {}, "web-app tab"},
    };
    for (const auto& row : rows) {
        Json d = vesk::test::guardDesktop();
        row.edit(d);
        GuardFixture fixture(d);
        EXPECT_EQ(outcome([&] {
                      refuseVeskKeyboardTarget(*fixture.guard);
                      return false;
                  }),
                  row.outcome)
            << row.name;
        EXPECT_EQ(fixture.lines, row.lines) << row.name;
    }
}

TEST(WindowGuards, TheKeyboardGuardPassesAgainAfterAWait) {
    Json d = vesk::test::guardDesktop();
    d["apps"][3].erase("frontmost");
    d["apps"][1]["frontmost"] = true;
    d["apps"][1]["windows"][0]["element"]["children"][0].erase("url");
    GuardFixture fixture(d);
    refuseVeskKeyboardTarget(*fixture.guard);
    ASSERT_EQ(fixture.lines.size(), 2u);
    EXPECT_EQ(fixture.lines[0].substr(0, 48), "keys-target: focused-app windows=focused+main re");
    EXPECT_NE(fixture.lines[0], "keys-target: focused-app windows=focused+main rereads=0");
    EXPECT_EQ(fixture.lines[1], fixture.lines[0]) << "the second pass found the window settled and did not wait";
}

TEST(WindowGuards, AnElementInsideTheWebAppsPageIsFoundThroughOuterWebAreas) {
    Json d = vesk::test::guardDesktop();
    Json& page = d["apps"][1]["windows"][0]["element"]["children"][0];
    page["children"] = Json::parse(R"([{"id": "frame", "role": "AXWebArea", "url": "https://ads.example/",
        "children": [{"id": "framed", "role": "AXButton", "title": "Buy"}]}])");
    GuardFixture fixture(d);
    EXPECT_TRUE(elementInVeskPage(*fixture.guard, fixture.element(chrome, "framed")));
    EXPECT_FALSE(elementInVeskPage(*fixture.guard, fixture.element(editor, "editor-text")));
    GuardFixture noOrigins(d, {});
    EXPECT_FALSE(elementInVeskPage(*noOrigins.guard, noOrigins.element(chrome, "framed")));
}

TEST(WindowGuards, EveryElementAGuardReadsGetsTheShortTimeOut) {
    Json d = vesk::test::guardDesktop();
    d["apps"][1]["windows"][0]["element"]["latency"] = 5;
    GuardFixture fixture(d, {});
    auto window = fixture.element(chrome, "chrome-window");
    double start = fixture.clock.uptime();
    windowHolding(*fixture.guard, window);
    appWindow(*fixture.guard, chrome, {420, 55});
    EXPECT_LT(fixture.clock.uptime() - start, 1.0) << "a hung window costs 0.2 s a read, not the default";
    EXPECT_FLOAT_EQ(fixture.desktop->messagingTimeout(window), 0.2f);
}

} // namespace

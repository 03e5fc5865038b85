// The walk, the kept looks and the popup choices on a manual clock.
#include "hands-executor/ax/HandsApps.h"
#include "hands-executor/ax/HandsEffect.h"
#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "tests/hands-executor/ax/GuardFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vesk::test::GuardFixture;

namespace {

// The guard desktop with the editor's window holding `children`.
Json editorWith(const std::string& children) {
    Json description = vesk::test::guardDesktop();
    description["apps"][3]["windows"][0]["element"]["children"] = Json::parse(children);
    return description;
}

hands::HandsApp appOf(GuardFixture& fixture, std::int32_t pid) {
    Json app = {{"pid", pid}};
    return hands::handsApp(*fixture.desktop, &app);
}

std::shared_ptr<hands::HandsSnapshot> walk(GuardFixture& fixture, std::int32_t pid, const std::string& window) {
    return hands::handsWalk(*fixture.desktop, appOf(fixture, pid), fixture.element(pid, window), "",
                            hands::cancellation().current());
}

std::vector<std::string> nodes(const hands::HandsSnapshot& look) {
    std::vector<std::string> found;
    for (auto& node : look.nodes)
        found.push_back(node->id + " " + node->role + " " + node->label + " " + std::to_string(node->depth));
    return found;
}

} // namespace

TEST(HandsWalk, RecordsDepthFirstSkippingWhatALookCannotUse) {
    GuardFixture fixture(editorWith(R"([
      {"role": "AXGroup", "children": [
        {"role": "AXButton", "title": "One"},
        {"role": "AXStaticText", "value": "", "children": [{"role": "AXButton", "title": "Inside"}]},
        {"role": "AXStaticText", "value": "Caption"}]},
      {"role": "AXScrollBar", "children": [{"role": "AXButton", "title": "Hidden"}]},
      {"role": "AXRow", "selected": true, "children": [
        {"role": "AXCell", "children": [{"role": "AXStaticText", "value": "Name"}]},
        {"role": "AXCell", "children": [{"role": "AXStaticText", "value": "Size"}]}]},
      {"role": "AXTextField", "subrole": "AXSecureTextField", "title": "Password", "value": "hunter2"},
      {"role": "AXButton", "title": "Two"}])"));
    auto look = walk(fixture, 40, "editor-window");
    EXPECT_EQ(nodes(*look),
              (std::vector<std::string>{"e1 AXButton One 2", "e2 AXButton Inside 3", "e3 AXStaticText Caption 2",
                                        "e4 AXRow Name | Size 1", "e5 AXTextField Password 1", "e6 AXButton Two 1"}));
    EXPECT_FALSE(look->truncated);
    EXPECT_TRUE(look->nodes[4]->secure);
    EXPECT_FALSE(look->nodes[4]->value);
    ASSERT_TRUE(look->nodes[3]->value);
    EXPECT_TRUE(look->nodes[3]->value->booleanValue());
    EXPECT_EQ(look->byId.at("e6"), look->nodes[5]);
}

TEST(HandsWalk, TheVisitedSetStopsAtASecondParentAndAtACycle) {
    // "shared" is a child of the window and of "outer"; "inner" lists "outer" again.
    GuardFixture fixture(editorWith(R"([
      {"id": "shared", "role": "AXButton", "title": "Shared"},
      {"id": "outer", "role": "AXGroup", "childRefs": ["shared"], "children": [
        {"id": "inner", "role": "AXGroup", "childRefs": ["outer"], "children": [{"role": "AXButton", "title": "Inner"}]}]}])"));
    auto look = walk(fixture, 40, "editor-window");
    EXPECT_EQ(nodes(*look), (std::vector<std::string>{"e1 AXButton Shared 1", "e2 AXButton Inner 3"}));
    EXPECT_FALSE(look->truncated);
}

TEST(HandsWalk, AStalledAppGivesWhatWasReadBefore) {
    GuardFixture fixture(
        editorWith(R"([{"role": "AXButton", "title": "Quick"}, {"role": "AXButton", "title": "Slow", "latency": 2}])"));
    double before = fixture.clock.uptime();
    auto look = walk(fixture, 40, "editor-window");
    EXPECT_EQ(nodes(*look), (std::vector<std::string>{"e1 AXButton Quick 1"}));
    EXPECT_TRUE(look->truncated);
    EXPECT_TRUE(look->stalled);
    EXPECT_LE(fixture.clock.uptime() - before, 3.5);
}

TEST(HandsWalk, TheCapStopsAtFourHundred) {
    Json children = Json::array();
    for (int i = 0; i < 1000; ++i) children.push_back({{"role", "AXButton"}, {"title", "B"}});
    GuardFixture fixture(editorWith(children.dump()));
    auto look = walk(fixture, 40, "editor-window");
    EXPECT_EQ(look->nodes.size(), 400u);
    EXPECT_EQ(look->nodes.back()->id, "e400");
    EXPECT_TRUE(look->truncated);
    EXPECT_FALSE(look->stalled);
}

TEST(HandsLooks, TheSeventeenthLookDropsTheOldestUntouched) {
    GuardFixture fixture(vesk::test::guardDesktop());
    hands::HandsLooks looks;
    std::vector<std::shared_ptr<hands::HandsSnapshot>> made;
    for (int i = 0; i < 16; ++i) {
        made.push_back(walk(fixture, 40, "editor-window"));
        hands::handsRemember(looks, made.back());
    }
    hands::handsTouch(looks, made[0]);
    hands::handsRemember(looks, walk(fixture, 40, "editor-window"));
    EXPECT_EQ(looks.snapshots.size(), 16u);
    EXPECT_EQ(looks.snapshots.front(), made[2]);
    EXPECT_EQ(looks.snapshots[looks.snapshots.size() - 2], made[0]);
    EXPECT_EQ(std::find(looks.snapshots.begin(), looks.snapshots.end(), made[1]), looks.snapshots.end());
    hands::handsTouch(looks, made[1]); // no longer kept: stays dropped
    EXPECT_EQ(looks.snapshots.size(), 16u);
    EXPECT_EQ(std::find(looks.snapshots.begin(), looks.snapshots.end(), made[1]), looks.snapshots.end());
}

TEST(HandsReadOptions, AMenuThatNeverOpensIsUnreadAfterItsWait) {
    GuardFixture fixture(editorWith(R"([
      {"id": "never", "role": "AXPopUpButton", "title": "Never", "value": "A", "options": ["A", "B"], "menuOpens": false},
      {"id": "late", "role": "AXPopUpButton", "title": "Late", "value": "A", "options": ["A", "B"], "menuDelay": 0.5}])"));
    double before = fixture.clock.uptime();
    EXPECT_FALSE(hands::handsReadOptions(*fixture.desktop, fixture.element(40, "never"), hands::cancellation().current()));
    EXPECT_GE(fixture.clock.uptime() - before, 1.0);
    EXPECT_LT(fixture.clock.uptime() - before, 1.2);
    EXPECT_EQ(hands::handsReadOptions(*fixture.desktop, fixture.element(40, "late"), hands::cancellation().current()),
              (std::vector<std::string>{"A", "B"}));
}

// A "cancel" while the choices of a popup are polled: its menu opened late and shows
// only separators, so the poll goes on; the look fails, closes the menu it found and
// remembers nothing.
TEST(HandsLookResult, ACancelWhileChoicesArePolledClosesTheMenuAndCachesNothing) {
    GuardFixture fixture(editorWith(R"([{"id": "late", "role": "AXPopUpButton", "title": "Late", "value": "A",
      "options": ["", ""], "menuDelay": 0.3, "actions": ["AXPress"]}])"));
    hands::HandsLooks looks;
    auto look = walk(fixture, 40, "editor-window");
    std::int64_t generation = hands::cancellation().current();
    double cancelAt = fixture.clock.uptime() + 0.5;
    fixture.onWait = [&] {
        if (fixture.clock.uptime() >= cancelAt && hands::cancellation().current() == generation) hands::cancellation().cancel();
    };
    try {
        hands::handsLookResult(*fixture.guard, looks, *look, 0, true, generation);
        FAIL() << "no failure";
    } catch (const hands::Failure& failure) {
        EXPECT_EQ(failure.code, "cancelled");
    }
    EXPECT_LT(fixture.clock.uptime() - cancelAt, 0.2);
    EXPECT_TRUE(looks.optionCache.empty());
    std::vector<std::string> effects;
    for (const auto& effect : fixture.desktop->snapshot().effects) effects.push_back(effect.effect);
    EXPECT_EQ(effects, (std::vector<std::string>{"AXPress", "AXCancel"}));
    auto children = fixture.desktop->accessibility().copyAttribute(fixture.element(40, "late"), "AXChildren");
    ASSERT_TRUE(children.value);
    EXPECT_TRUE(children.value->asElementList()->empty()) << "the menu is closed";
}

TEST(HandsLookResult, PopupsOfTheAssistantAndItsWebAppAreNeverPressed) {
    Json description = vesk::test::guardDesktop();
    auto popup = Json::parse(
        R"({"role": "AXPopUpButton", "title": "Model", "value": "A", "options": ["A", "B"], "actions": ["AXPress"]})");
    description["apps"][0]["windows"][0]["element"]["children"].push_back(popup);
    description["apps"][1]["windows"][0]["element"]["children"][0]["children"].push_back(popup);
    description["apps"][3]["windows"][0]["element"]["children"].push_back(popup);
    GuardFixture fixture(description);
    hands::HandsLooks looks;
    struct Case {
        std::int32_t pid;
        std::string window;
        bool read;
    };
    for (const auto& c :
         std::vector<Case>{{77, "host-window", false}, {20, "chrome-window", false}, {40, "editor-window", true}}) {
        auto look = walk(fixture, c.pid, c.window);
        Json result = hands::handsLookResult(*fixture.guard, looks, *look, 0, true, hands::cancellation().current());
        Json element = result["elements"].back();
        EXPECT_EQ(element["role"], "AXPopUpButton") << c.pid;
        EXPECT_EQ(element.contains("options"), c.read) << c.pid;
        EXPECT_EQ(result["optionsUnread"].size(), c.read ? 0u : 1u) << c.pid;
    }
    // Choices remembered for the assistant's own popup are still given.
    auto own = walk(fixture, 77, "host-window");
    looks.optionCache[{77, std::string("com.vesk.host"), own->window, "Model"}] = {"A", "B"};
    Json result = hands::handsLookResult(*fixture.guard, looks, *own, 0, true, hands::cancellation().current());
    EXPECT_EQ(result["elements"].back()["options"], Json::array({"A", "B"}));
    EXPECT_EQ(result["optionsUnread"], Json::array());
}

TEST(HandsEffect, FailuresSayWhetherTheEffectMayHaveHappened) {
    EXPECT_EQ(hands::handsEffectFailure("the press", -25200).message, "the press failed (AXError -25200)");
    EXPECT_EQ(hands::handsEffectFailure("the press", -25204).message,
              "The app did not answer in time, so the press may or may not have happened; look before trying it again");
    EXPECT_EQ(hands::handsEffectFailure("setting the value", -25205).code, "action_failed");
}

TEST(HandsEffect, EffectsWaitTheLongerTimeOut) {
    GuardFixture fixture(editorWith(R"([{"id": "slow", "role": "AXButton", "title": "Slow", "latency": 2, "actions": ["AXPress"],
                                        "settable": ["AXValue"], "value": "a"}])"));
    auto slow = fixture.element(40, "slow");
    EXPECT_EQ(hands::handsPerform(*fixture.desktop, slow, "AXPress"), 0);
    EXPECT_EQ(hands::handsSetAttribute(*fixture.desktop, slow, "AXValue", platform::desktop::AXValue::string("b")), 0);
    EXPECT_EQ(hands::handsPerform(*fixture.desktop, slow, "AXZoom"), -25206);
}

namespace {

// The editor with three windows: "A" minimized, "B" twice; main and focused as given.
Json editorWindows(const Json& main, const Json& focused, bool secondMinimized) {
    Json description = vesk::test::guardDesktop();
    Json& editor = description["apps"][3];
    auto window = [](int number, const std::string& title, bool minimized) {
        return Json{{"number", number},
                    {"title", title},
                    {"minimized", minimized},
                    {"bounds", {{"x", number}, {"y", 500}, {"width", 100}, {"height", 100}}}};
    };
    editor["windows"] = Json::array({window(501, "A", true), window(502, "B", secondMinimized), window(503, "B", true)});
    editor["mainWindow"] = main;
    editor["focusedWindow"] = focused;
    description.erase("windowOrder");
    return description;
}

} // namespace

TEST(HandsWindow, ChoosesMainThenFocusedThenTheFirstShownWindow) {
    struct Case {
        Json main;
        Json focused;
        bool secondMinimized;
        std::optional<std::string> title;
        std::optional<std::int64_t> index;
        std::string expected; // the window's number, or the failure's message
    };
    const std::vector<Case> cases = {
        {501, 502, false, std::nullopt, std::nullopt, "501"}, // a minimized main window is still chosen
        {nullptr, 503, false, std::nullopt, std::nullopt, "503"},
        {nullptr, nullptr, false, std::nullopt, std::nullopt, "502"},
        {nullptr, nullptr, true, std::nullopt, std::nullopt, "That app has no open window; name one by its exact title"},
        {nullptr, nullptr, false, "A", std::nullopt, "501"},
        {nullptr, nullptr, false, "B", 2, "503"},
        {nullptr, nullptr, false, "B", 0, "No window of that app has exactly that title at that position"},
        {nullptr, nullptr, false, "B", 3, "No window of that app has exactly that title at that position"},
        {nullptr, nullptr, false, "C", std::nullopt, "No window of that app has exactly that title"},
        {nullptr, nullptr, false, "B", std::nullopt,
         "More than one window of that app has exactly that title; look at one by its windowIndex, and act with that look's "
         "snapshotId"},
    };
    for (const auto& c : cases) {
        GuardFixture fixture(editorWindows(c.main, c.focused, c.secondMinimized));
        std::string got;
        try {
            auto [window, title] = hands::handsWindow(*fixture.desktop, appOf(fixture, 40), c.title, c.index);
            // Each window's x is its number.
            hands::HandsReader reader(*fixture.desktop, 0.5f, std::nullopt);
            auto number = static_cast<int>(reader.frame(window).value_or(hands::Rect{}).x);
            got = std::to_string(number);
        } catch (const hands::Failure& failure) {
            got = failure.message;
        }
        EXPECT_EQ(got, c.expected) << c.main << " " << c.focused << " " << c.title.value_or("-");
    }
}

TEST(HandsWindow, TwoWindowsOfOneTitleAreDescribed) {
    GuardFixture fixture(editorWindows(502, nullptr, false));
    try {
        hands::handsWindow(*fixture.desktop, appOf(fixture, 40), "B", std::nullopt);
        FAIL() << "no failure";
    } catch (const hands::Failure& failure) {
        EXPECT_EQ(failure.code, "ambiguous_target");
        EXPECT_EQ(failure.detail, Json::parse(R"({"windows": [
          {"index": 1, "main": true, "minimized": false, "frame": {"x": 502, "y": 500, "width": 100, "height": 100}},
          {"index": 2, "main": false, "minimized": true, "frame": {"x": 503, "y": 500, "width": 100, "height": 100}}]})"));
    }
}

TEST(HandsWalk, ACancelledWalkThrowsAndKeepsNothing) {
    GuardFixture fixture(vesk::test::guardDesktop());
    auto generation = hands::cancellation().current();
    hands::cancellation().cancel();
    try {
        hands::handsWalk(*fixture.desktop, appOf(fixture, 40), fixture.element(40, "editor-window"), "", generation);
        FAIL() << "no failure";
    } catch (const hands::Failure& failure) {
        EXPECT_EQ(failure.code, "cancelled");
    }
}

TEST(HandsApps, AllWindowReadsShareOneBudget) {
    hands::setAccessibilityTrustTest([] { return true; });
    Json description = vesk::test::guardDesktop();
    for (int i = 0; i < 15; ++i) description["apps"].push_back({{"pid", 5000100 + i}, {"name", "Hung"}, {"silent", true}});
    GuardFixture fixture(description);
    double before = fixture.clock.uptime();
    Json result = hands::handsApps(*fixture.desktop, hands::cancellation().current());
    EXPECT_LE(fixture.clock.uptime() - before, 2.3);
    EXPECT_EQ(result["apps"].size(), 19u);
    EXPECT_EQ(result["windowsUnread"].size(), 15u);
    EXPECT_EQ(result["apps"][3]["windows"][0]["title"], "");
}

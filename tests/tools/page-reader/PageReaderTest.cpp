/*
 * Feeds made-up desktops, written as JSON, to the page reader and checks the JSON object it
 * answers with. desktopWith wraps an element tree in an application and a window, and
 * DesktopFixture runs the reader on it and gives back the exit status, the raw line and the parsed
 * answer. The trees are sized to reach or pass the limits on depth, elements, characters and time,
 * so changing a limit means resizing its tree and counts.
 */
#include "tests/tools/desktop-readers/ReaderRun.h"

#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tools/page-reader/PageReader.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

using platform::Json;

// A desktop whose frontmost application shows one window with the given element tree.
// A "title" of the element is the window's own title.
Json desktopWith(Json windowElement, Json appExtra = Json::object(), bool trusted = true) {
    // Read and erased before windowElement is moved into the app below. Without a title the window
    // gets an empty one, which adds no line to the text.
    std::string title = windowElement.value("title", "");
    windowElement.erase("title");
    Json app{{"pid", 900},
             {"name", "Browser"},
             {"bundleId", "org.example.browser"},
             {"frontmost", true},
             {"windows",
              {{{"number", 1},
                {"title", title},
                {"bounds", {{"x", 0}, {"y", 30}, {"width", 1200}, {"height", 800}}},
                {"element", std::move(windowElement)}}}}};
    // Merged last, so a key in appExtra replaces the default of the same name.
    app.update(appExtra);
    return Json{{"permissions", {{"accessibility", trusted}}}, {"apps", {std::move(app)}}};
}

Json text(const std::string& value) { return Json{{"role", "AXStaticText"}, {"value", value}}; }

// The address field lies deeper than the web area but comes earlier in the tree, so breadth-first
// and depth-first walks give different text.
Json browserWindow() {
    Json address{{"role", "AXTextField"}, {"description", "Address"}, {"value", "example.com/page"}};
    Json toolbar{{"role", "AXToolbar"}, {"children", Json::array({address})}};
    // One secret field is marked by its subrole, the next by its role, and both have to be
    // recognised. Their values appear nowhere else, so finding one in the answer shows a leak.
    Json password{{"role", "AXTextField"}, {"subrole", "AXSecureTextField"}, {"title", "Password"}, {"value", "hunter2"}};
    Json pin{{"role", "AXSecureTextField"}, {"placeholder", "PIN"}, {"value", "4321"}};
    Json link{{"role", "AXLink"}, {"title", "More information"}};
    Json page{{"role", "AXWebArea"},
              {"url", "https://example.com/page"},
              {"title", "Example Domain"},
              {"children", Json::array({text("Welcome to the example."), password, pin, link})}};
    return Json{{"title", "Example page"}, {"children", Json::array({toolbar, page})}};
}

TEST(PageReader, ReadsTheAddressAndTextOfABrowserWindow) {
    DesktopFixture desktop(desktopWith(browserWindow()));
    auto run = desktop.run("page-reader");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
    ASSERT_EQ(run.answer["ok"], true) << run.line;
    EXPECT_EQ(run.answer["appName"], "Browser");
    EXPECT_EQ(run.answer["bundleId"], "org.example.browser");
    EXPECT_EQ(run.answer["url"], "https://example.com/page");
    // Breadth first; the password fields give their titles and placeholders, never their values.
    EXPECT_EQ(run.answer["axText"], "Example page\nExample Domain\nexample.com/page\nAddress\n"
                                    "Welcome to the example.\nPassword\nPIN\nMore information");
    EXPECT_EQ(run.line.find("hunter2"), std::string::npos);
    EXPECT_EQ(run.line.find("4321"), std::string::npos);
    EXPECT_EQ(run.answer["nodes"], 8);
    EXPECT_EQ(run.answer["truncated"], false);
    EXPECT_TRUE(run.answer["ms"].is_number_integer());
    // The order of the keys counts too, and it is not alphabetical, so Json has to keep the order
    // of insertion.
    std::vector<std::string> keys;
    for (const auto& [key, value] : run.answer.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ok", "appName", "bundleId", "url", "axText", "nodes", "ms", "truncated"}));
}

TEST(PageReader, DocumentAddressComesFirstAndMissingOnesAreNull) {
    Json withDocument = browserWindow();
    withDocument["document"] = "file:///Users/me/notes.txt";
    EXPECT_EQ(DesktopFixture(desktopWith(withDocument)).run("page-reader").answer["url"], "file:///Users/me/notes.txt");

    Json bare{{"title", "Notes"}, {"children", {text("no address here")}}};
    Json bundleless = desktopWith(bare);
    bundleless["apps"][0].erase("bundleId");
    auto answer = DesktopFixture(bundleless).run("page-reader").answer;
    EXPECT_TRUE(answer["url"].is_null());
    EXPECT_TRUE(answer["bundleId"].is_null());
    EXPECT_EQ(answer["axText"], "Notes\nno address here");
}

// Only the line last kept is compared: the second Alpha stays because Beta came between. The blank
// text adds nothing and does not reset the comparison, so the second Gamma is still dropped.
TEST(PageReader, RepeatOfTheTextJustBeforeIsDropped) {
    Json window{{"children",
                 {{{"role", "AXButton"}, {"title", "Same"}, {"value", "Same"}},
                  text("Alpha"),
                  text("Beta"),
                  text("Alpha"),
                  text("Gamma"),
                  text("   \n "),
                  text("Gamma")}}};
    EXPECT_EQ(DesktopFixture(desktopWith(window)).run("page-reader").answer["axText"], "Same\nAlpha\nBeta\nAlpha\nGamma");
}

// Nests from the inside out: the deepest group comes first and each turn wraps it one level
// higher, under a window at level 0. chain(3) gives levels 0 to 3, four elements; depth has to be
// at least 1.
Json chain(int depth) {
    Json element{{"role", "AXGroup"}, {"title", "level " + std::to_string(depth)}};
    Json node = element;
    for (int d = depth - 1; d >= 1; --d) {
        Json parent{{"role", "AXGroup"}, {"title", "level " + std::to_string(d)}, {"children", {node}}};
        node = parent;
    }
    return Json{{"title", "level 0"}, {"children", {node}}};
}

// The element at depth 24 is still counted and its title read, yet the answer is truncated,
// although that element has no children here.
TEST(PageReader, ElementsAtDepthTwentyFourAreReadButNotExpanded) {
    auto within = DesktopFixture(desktopWith(chain(23))).run("page-reader").answer;
    EXPECT_EQ(within["nodes"], 24);
    EXPECT_EQ(within["truncated"], false);
    auto deep = DesktopFixture(desktopWith(chain(24))).run("page-reader").answer;
    EXPECT_EQ(deep["nodes"], 25);
    EXPECT_EQ(deep["truncated"], true);
    EXPECT_NE(deep["axText"].get<std::string>().find("level 24"), std::string::npos);
}

TEST(PageReader, AtMostFifteenHundredElements) {
    Json children = Json::array();
    for (int i = 0; i < 1600; ++i) children.push_back(text("item " + std::to_string(i)));
    auto answer = DesktopFixture(desktopWith(Json{{"children", children}})).run("page-reader").answer;
    // The window is element 1 and item i is element i + 2, so item 1498 is number 1500, the last
    // one read.
    EXPECT_EQ(answer["nodes"], 1500);
    EXPECT_EQ(answer["truncated"], true);
    EXPECT_NE(answer["axText"].get<std::string>().find("item 1498"), std::string::npos);
    EXPECT_EQ(answer["axText"].get<std::string>().find("item 1499"), std::string::npos);
}

TEST(PageReader, TextIsCutAtTwentyThousandCharacters) {
    Json window{
        {"children", {text(std::string(9000, 'a')), text(std::string(9000, 'b')), text(std::string(9000, 'c')), text("d")}}};
    auto answer = DesktopFixture(desktopWith(window)).run("page-reader").answer;
    std::string collected = answer["axText"];
    // The limit leaves out the line breaks between texts: 9000 + 9000 + 2000 characters and two
    // breaks make 20002. The third text is cut and d is dropped.
    EXPECT_EQ(platform::graphemeCount(collected), 20000u + 2u);
    std::string tail = "\n";
    tail.append(2000, 'c');
    EXPECT_EQ(collected.substr(collected.size() - tail.size()), tail);
    EXPECT_EQ(answer["truncated"], true);
}

// One read of 0.1 s for each of the ten texts would already take a second, well past the budget.
// The exact count depends on timing, so only an upper bound is checked.
TEST(PageReader, SlowApplicationStopsTheWalkAtItsBudget) {
    Json slow = Json::array();
    for (int i = 0; i < 10; ++i)
        slow.push_back({{"role", "AXStaticText"}, {"value", "slow " + std::to_string(i)}, {"latency", 0.1}});
    auto answer = DesktopFixture(desktopWith(Json{{"children", slow}})).run("page-reader").answer;
    EXPECT_EQ(answer["truncated"], true);
    EXPECT_LT(answer["nodes"].get<int>(), 11);
}

// Each visit reads the four texts, the role while no address is known, and the
// children: six reads of 20 ms, so four visits fit in the 400 ms budget. The walk
// runs in process on a manual clock, where each read moves time by exactly its
// latency, so the answer's milliseconds count the reads whatever the machine's load.
TEST(PageReader, AVisitReadsWhatTheWalkNeedsAndNoMore) {
    Json children = Json::array();
    for (int i = 0; i < 10; ++i) {
        std::string value = "t";
        value += std::to_string(i);
        children.push_back({{"role", "AXStaticText"}, {"value", value}, {"latency", 0.02}});
    }
    platform::ManualClock clock;
    // Desktop and reader have to share this clock: reads of the desktop move it forward, and the
    // reader measures its budget on it.
    auto desktop = desktopFrom(desktopWith(Json{{"children", children}}).dump(), clock);
    auto answer = tools::PageReader(*desktop, clock, {}).run();
    // The window has no latency and costs nothing. After three texts the clock stands at 360 ms,
    // under the budget, so a fourth is visited and ends at 480; the fifth is not.
    EXPECT_EQ(answer["nodes"], 5) << answer.dump();
    EXPECT_EQ(answer["axText"], "t0\nt1\nt2\nt3") << answer.dump();
    EXPECT_EQ(answer["ms"], 4 * 6 * 20) << answer.dump();
    EXPECT_EQ(answer["truncated"], true);
}

TEST(PageReader, FailuresAnswerTheirReason) {
    Json windowless = desktopWith(Json::object());
    windowless["apps"][0]["windows"] = Json::array();
    struct Case {
        Json description;
        std::vector<std::string> args;
        const char* reason;
    };
    // The cases also fix the order of the checks: an excluded frontmost pid is reported before
    // missing trust. A pid that is not a number excludes nothing, so the same desktop then answers
    // ax_not_trusted.
    const Case cases[] = {
        {Json::object(), {}, "no_frontmost_app"},
        {desktopWith(browserWindow(), Json::object(), false), {"--exclude-pid", "900"}, "self_frontmost"},
        {desktopWith(browserWindow(), Json::object(), false), {"--exclude-pid", "nine"}, "ax_not_trusted"},
        {windowless, {}, "no_focused_window"},
    };
    for (const auto& c : cases) {
        auto run = DesktopFixture(c.description).run("page-reader", c.args);
        EXPECT_EQ(run.line, failureLine(c.reason));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.lineCount, 1u);
    }
}

} // namespace
} // namespace vesk::test

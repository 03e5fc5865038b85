#include "hands-executor/ax/TabGuard.h"

#include "hands-executor/ax/VeskIdentity.h"
#include "tests/hands-executor/ax/GuardFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace hands;
using platform::Json;
using vesk::test::GuardFixture;

constexpr std::int32_t chrome = 20, firefox = 30;

// The page of the Chrome window: its address, or none for a tab that has not said yet.
Json chromeShowing(const Json& address) {
    Json d = vesk::test::guardDesktop();
    Json& page = d["apps"][1]["windows"][0]["element"]["children"][0];
    if (address.is_null())
        page.erase("url");
    else
        page["url"] = address;
    return d;
}

Json firefoxShowing(const Json& address) {
    Json d = vesk::test::guardDesktop();
    Json& page = d["apps"][2]["windows"][0]["element"]["children"][0];
    if (address.is_null())
        page.erase("url");
    else
        page["url"] = address;
    return d;
}

WindowSupplier fixed(GuardFixture& fixture, std::int32_t pid, const char* name) {
    auto window = fixture.element(pid, name);
    return [window] { return std::optional<Element>(window); };
}

std::string codeOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Failure& failure) {
        return failure.code + ": " + failure.message.substr(0, 30);
    }
    return "none";
}

TEST(TabGuard, BrowsersAreKnownByIdentifierOrADottedExtension) {
    EXPECT_TRUE(veskTabBrowser("com.google.Chrome"));
    EXPECT_TRUE(veskTabBrowser("com.google.Chrome.canary"));
    EXPECT_FALSE(veskTabBrowser("com.google.Chromeium"));
    EXPECT_FALSE(veskTabBrowser(std::nullopt));
    EXPECT_TRUE(veskTabFirefox("org.mozilla.firefox.nightly"));
    EXPECT_FALSE(veskTabFirefox("org.mozilla.firefoxdeveloper"));
}

TEST(TabGuard, RefusesAWebAppTabAndLetsOtherPagesBe) {
    struct Row {
        Json address;
        bool refused;
    };
    const std::vector<Row> rows = {
        {"https://app.vesk.example/chat", true},
        {"https://APP.vesk.example:443/x?y", true},
        {"https://news.example/", false},
        {"https://app.vesk.example:8443/", false},
    };
    for (const auto& row : rows) {
        GuardFixture fixture(chromeShowing(row.address));
        bool refused = false;
        try {
            EXPECT_FALSE(
                refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", true, fixed(fixture, chrome, "chrome-window")));
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.json(), veskTabFailure().json());
            refused = true;
        }
        EXPECT_EQ(refused, row.refused) << row.address;
    }
}

TEST(TabGuard, WithoutOriginsOrForOtherApplicationsNothingIsRead) {
    GuardFixture noOrigins(chromeShowing("https://app.vesk.example/"), {});
    EXPECT_FALSE(refuseVeskTab(*noOrigins.guard, chrome, "com.google.Chrome", true, fixed(noOrigins, chrome, "chrome-window")));
    GuardFixture fixture(chromeShowing("https://app.vesk.example/"));
    bool asked = false;
    EXPECT_FALSE(refuseVeskTab(*fixture.guard, chrome, "com.example.notabrowser", true, [&asked] {
        asked = true;
        return std::optional<Element>();
    }));
    EXPECT_FALSE(asked);
}

TEST(TabGuard, ADocumentAddressIsOneReadAndATabGroupIsSkippedOnlyInFirefox) {
    Json d = chromeShowing(nullptr);
    Json& window = d["apps"][1]["windows"][0]["element"];
    window["document"] = "https://app.vesk.example/doc";
    GuardFixture documented(d);
    auto read = browserRead(*documented.guard, documented.element(chrome, "chrome-window"), false);
    EXPECT_EQ(read.addresses, std::vector<std::string>{"https://app.vesk.example/doc"});
    EXPECT_TRUE(read.whole);

    Json grouped = vesk::test::guardDesktop();
    Json& chromeWindow = grouped["apps"][1]["windows"][0]["element"];
    chromeWindow["children"] = Json::array({{{"id", "tabs"}, {"role", "AXTabGroup"}, {"children", chromeWindow["children"]}}});
    GuardFixture fixture(grouped);
    auto window2 = fixture.element(chrome, "chrome-window");
    EXPECT_EQ(browserRead(*fixture.guard, window2, false).addresses.size(), 1u);
    auto skipped = browserRead(*fixture.guard, window2, true);
    EXPECT_TRUE(skipped.addresses.empty());
    EXPECT_EQ(skipped.webAreas, 0);
    EXPECT_TRUE(skipped.whole);
}

TEST(TabGuard, AnotherBrowsersWindowSettlesOncePerRequest) {
    GuardFixture fixture(chromeShowing(nullptr));
    auto window = fixed(fixture, chrome, "chrome-window");
    double start = fixture.clock.uptime();
    EXPECT_FALSE(refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", false, window));
    EXPECT_EQ(fixture.clock.uptime(), start) << "no settle without rereadIfEmpty";

    EXPECT_TRUE(refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", true, window));
    double settled = (fixture.clock.uptime() - start) * 1000;
    EXPECT_GE(settled, 1000 - 1e-6);
    EXPECT_LT(settled, 1100);
    EXPECT_GE(fixture.guard->veskTabWait.otherRereads, 9);

    double again = fixture.clock.uptime();
    EXPECT_FALSE(refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", true, window));
    EXPECT_EQ(fixture.clock.uptime(), again);

    // A new request settles the window again.
    resetVeskTabWait(*fixture.guard, fixture.cancellation.current());
    EXPECT_TRUE(refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", true, window));
}

TEST(TabGuard, FirefoxIsWokenOncePerProcessAndThenRefusedWhenItShowsTheApp) {
    GuardFixture fixture(firefoxShowing("https://app.vesk.example/"));
    auto window = fixed(fixture, firefox, "firefox-window");
    EXPECT_EQ(codeOf([&] { refuseVeskTab(*fixture.guard, firefox, "org.mozilla.firefox", true, window); }),
              "vesk_window: That is a tab of Vesk's web ap");
    EXPECT_EQ(fixture.guard->firefoxWoken.woken, (std::set<std::string>{"30@1765900000.0"}));
    EXPECT_FALSE(wakeFirefoxAccessibility(*fixture.guard, firefox));
    forgetFirefoxWake(*fixture.guard, firefox);
    EXPECT_TRUE(fixture.guard->firefoxWoken.woken.empty());
    EXPECT_EQ(firefoxProcessKey(*fixture.guard, 12345), "12345@0.0");
}

TEST(TabGuard, AWokenFirefoxWithoutAPageSettlesOncePerRequestAndKeepsItsWake) {
    Json d = firefoxShowing(nullptr);
    d["apps"][2]["windows"][0]["element"]["children"] = Json::array();
    GuardFixture fixture(d);
    wakeFirefoxAccessibility(*fixture.guard, firefox);
    auto window = fixed(fixture, firefox, "firefox-window");
    double start = fixture.clock.uptime();
    EXPECT_TRUE(refuseVeskTab(*fixture.guard, firefox, "org.mozilla.firefox", true, window));
    EXPECT_NEAR((fixture.clock.uptime() - start) * 1000, 1000, 100);
    double again = fixture.clock.uptime();
    EXPECT_FALSE(refuseVeskTab(*fixture.guard, firefox, "org.mozilla.firefox", true, window));
    EXPECT_EQ(fixture.clock.uptime(), again);
    EXPECT_EQ(fixture.guard->firefoxWoken.woken.size(), 1u);
}

TEST(TabGuard, AllWaitsOfOneRequestEndWithinSevenSeconds) {
    // Pages that never say their address: every check waits as long as it may.
    Json d = firefoxShowing(nullptr);
    d["apps"][1]["windows"][0]["element"]["children"][0].erase("url");
    GuardFixture fixture(d);
    auto window = fixed(fixture, firefox, "firefox-window");
    double start = fixture.clock.uptime();
    for (int i = 0; i < 4; ++i) refuseVeskTab(*fixture.guard, firefox, "org.mozilla.firefox", true, window);
    refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", true, fixed(fixture, chrome, "chrome-window"));
    double waited = (fixture.clock.uptime() - start) * 1000;
    EXPECT_GT(waited, 4000);
    EXPECT_LE(waited, 7000 + 300);
    // The wake that found no address is forgotten, so a later request may wake again.
    EXPECT_TRUE(fixture.guard->firefoxWoken.woken.empty());
}

TEST(TabGuard, NoWakeWhenLessThanTheWakeTimeOutOfTheBudgetIsLeft) {
    GuardFixture fixture(firefoxShowing(nullptr));
    startVeskTabWait(*fixture.guard);
    fixture.clock.advance(4.5);
    refuseVeskTab(*fixture.guard, firefox, "org.mozilla.firefox", true, fixed(fixture, firefox, "firefox-window"));
    EXPECT_TRUE(fixture.guard->firefoxWoken.woken.empty());
    EXPECT_FALSE(fixture.desktop->accessibility()
                     .copyAttribute(platform::desktop::Element::application(firefox), "AXEnhancedUserInterface")
                     .value);
}

TEST(TabGuard, ACancelledRequestStopsAtTheNextWait) {
    GuardFixture fixture(chromeShowing(nullptr));
    fixture.cancellation.cancel();
    double start = fixture.clock.uptime();
    EXPECT_EQ(codeOf([&] {
                  refuseVeskTab(*fixture.guard, chrome, "com.google.Chrome", true, fixed(fixture, chrome, "chrome-window"));
              }),
              "cancelled: Computer action cancelled");
    EXPECT_EQ(fixture.clock.uptime(), start);

    // A refusal found before any wait is thrown as it is.
    GuardFixture showing(chromeShowing("https://app.vesk.example/"));
    showing.cancellation.cancel();
    EXPECT_EQ(codeOf([&] {
                  refuseVeskTab(*showing.guard, chrome, "com.google.Chrome", true, fixed(showing, chrome, "chrome-window"));
              }),
              "vesk_window: That is a tab of Vesk's web ap");
}

TEST(TabGuard, AReadThatTimesOutIsNotWhole) {
    Json d = vesk::test::guardDesktop();
    d["apps"][1]["windows"][0]["element"]["children"][0]["silent"] = true;
    GuardFixture fixture(d);
    auto read = browserRead(*fixture.guard, fixture.element(chrome, "chrome-window"), false);
    EXPECT_FALSE(read.whole);
    EXPECT_TRUE(read.addresses.empty());
}

} // namespace

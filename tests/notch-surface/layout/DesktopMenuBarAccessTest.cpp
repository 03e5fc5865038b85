/*
 * Reads the menu bar of a simulated desktop and checks the permission, the menu frames and the
 * time-out that the ear's reach depends on. The desktop is built from a JSON description and runs
 * on a manual clock, so a slow application costs simulated time and no real waiting.
 */
#include "notch-surface/layout/DesktopMenuBarAccess.h"
#include "notch-surface/layout/MenuBarReach.h"
#include "platform/desktop/DescriptionLoader.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
namespace desktop = platform::desktop;

// A description that fails to load marks the test as failed but still yields an empty desktop, so
// callers never get a null pointer. Declare the clock before the desktop, as the tests do, so that
// it is destroyed after it.
std::unique_ptr<desktop::Desktop> desktopFrom(const std::string& json, platform::ManualClock& clock) {
    auto loaded = desktop::loadDescriptionText(json, "test.json", ".");
    if (auto* error = std::get_if<desktop::DescriptionError>(&loaded)) ADD_FAILURE() << error->message();
    auto model = std::get_if<desktop::DesktopModel>(&loaded);
    return std::make_unique<desktop::Desktop>(model ? *model : desktop::DesktopModel{}, desktop::DesktopTime::manual(clock));
}

// LATENCY is a bare placeholder, so this is not valid JSON until `withLatency` has put a number
// there.
const char* menus = R"({"permissions": {"accessibility": true}, "settings": {"menuBarHidden": true},
  "apps": [{"pid": 5000042, "name": "Mail", "frontmost": true, "latency": LATENCY,
    "menuBar": {"role": "AXMenuBar", "children": [
      {"role": "AXMenuBarItem", "title": "Apple", "frame": {"x": 0, "y": 0, "width": 30, "height": 24}},
      {"role": "AXMenuBarItem", "title": "Mail", "frame": {"x": 40, "y": 0, "width": 50, "height": 24}},
      {"role": "AXMenuBarItem", "title": "No frame"}]}}]})";

std::string withLatency(double latency) {
    std::string text = menus;
    text.replace(text.find("LATENCY"), 7, std::to_string(latency));
    return text;
}

TEST(DesktopMenuBarAccess, ReadsTheFrontmostApplicationsMenuTitles) {
    platform::ManualClock clock;
    auto d = desktopFrom(withLatency(0), clock);
    DesktopMenuBarAccess access(*d);
    EXPECT_TRUE(access.processTrusted());
    EXPECT_EQ(access.frontmostPid(), 5000042);
    EXPECT_TRUE(access.menuBarAutoHides());
    platform::RunLoop loop(clock);
    MenuBarReach probe(loop, access);
    auto frames = probe.menuFrames(5000042);
    // The item without a frame is left out, since it has no position to measure.
    EXPECT_EQ(frames, (std::vector<Rect>{{0, 0, 30, 24}, {40, 0, 50, 24}}));
    // The reach is the right edge of the last menu: 40 + 50 = 90.
    EXPECT_EQ(MenuBarReach::reach(frames, {0, 0, 1512, 982}, 600, 200, 32), 90);
    // No application in the description has this pid, so there is no list at all.
    EXPECT_FALSE(access.menuBarItems(7, 0.3));
}

TEST(DesktopMenuBarAccess, AHungApplicationTimesOutAfterTheShortTimeOut) {
    platform::ManualClock clock;
    auto d = desktopFrom(withLatency(5), clock);
    DesktopMenuBarAccess access(*d);
    double before = clock.uptime();
    EXPECT_FALSE(access.menuBarItems(5000042, 0.3));
    // The application would answer after 5 seconds, but the call gives up at 0.3 and moves the
    // clock by just that much.
    EXPECT_NEAR(clock.uptime() - before, 0.3, 1e-3);
}

TEST(DesktopMenuBarAccess, AnUntrustedProcessIsNotTrusted) {
    platform::ManualClock clock;
    // The description names neither permissions nor settings, and both then count as off.
    auto d = desktopFrom(R"({"apps": [{"pid": 5000042, "frontmost": true}]})", clock);
    DesktopMenuBarAccess access(*d);
    EXPECT_FALSE(access.processTrusted());
    EXPECT_FALSE(access.menuBarAutoHides());
}

} // namespace
} // namespace notch

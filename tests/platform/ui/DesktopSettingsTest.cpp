/*
 * Builds a desktop::Desktop from a model, puts WindowServer or Workspace on top of it, and
 * compares what they report with what the Desktop holds. The model keeps frames with y growing
 * downwards from the primary screen's top, while WindowServer answers with y growing upwards from
 * its bottom, so the frame checks are flips against the primary height of 982. The change tests
 * write through the platform classes, count notifications, then read the Desktop to see that the
 * value landed there.
 */
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A notched 1512 × 982 display with an external 1920 × 1080 display above it, dark,
// with reduced motion.
desktop::DesktopModel twoScreens() {
    desktop::DesktopModel model;
    desktop::Screen built;
    built.id = 1;
    built.frame = {0, 0, 1512, 982};
    built.scale = 2;
    built.safeAreaTop = 32;
    built.auxiliaryTopLeft = desktop::Rect{0, 0, 656, 32};
    built.auxiliaryTopRight = desktop::Rect{856, 0, 656, 32};
    desktop::Screen external;
    external.id = 5;
    external.frame = {0, -1080, 1920, 1080};
    external.scale = 1;
    model.screens = {built, external};
    model.settings.darkAppearance = true;
    model.settings.reduceMotion = true;
    return model;
}

} // namespace

TEST(DesktopSettings, ScreensTurnIntoBottomLeftFramesWithTheMenuBarLeftOut) {
    desktop::Desktop machine(twoScreens());
    WindowServer server(machine);
    auto screens = server.screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].id, 1u);
    EXPECT_EQ(server.frameOf(screens[0]), (Rect{0, 0, 1512, 982}));
    // The safe area of 32 comes off the top, 982 − 32 = 950, and y stays 0 because the bottom edge
    // does not move.
    EXPECT_EQ(server.visibleFrameOf(screens[0]), (Rect{0, 0, 1512, 950}));
    // The flip is primary height minus the rectangle's lower edge: 982 − (0 + 32) = 950.
    EXPECT_EQ(desktop::bottomLeftFromTopLeft(*screens[0].auxiliaryTopRight, server.primaryScreenHeight()),
              (Rect{856, 950, 656, 32}));
    // The same flip with a negative y: 982 − (−1080 + 1080) = 982.
    EXPECT_EQ(server.frameOf(screens[1]), (Rect{0, 982, 1920, 1080})) << "a display above the primary has a higher y";
    // With no safe area set, 24 points are left out for the bar instead.
    EXPECT_EQ(server.visibleFrameOf(screens[1]).height, 1080 - 24);
    EXPECT_EQ(screens[1].scale, 1);

    auto hidden = twoScreens();
    hidden.settings.menuBarHidden = true;
    desktop::Desktop bare(hidden);
    WindowServer hiding(bare);
    EXPECT_EQ(hiding.visibleFrameOf(hiding.screens()[0]), (Rect{0, 0, 1512, 982}));
    desktop::Desktop empty;
    EXPECT_TRUE(WindowServer(empty).screens().empty());
}

TEST(DesktopSettings, TheWorkspaceReadsAndChangesTheDesktopsSettings) {
    desktop::Desktop machine(twoScreens());
    Workspace workspace(machine);
    EXPECT_TRUE(workspace.darkAppearance());
    EXPECT_TRUE(workspace.reduceMotion());
    EXPECT_FALSE(workspace.reduceTransparency());
    EXPECT_FALSE(workspace.menuBarHidden());

    int themeChanges = 0, displayOptionChanges = 0;
    workspace.appearanceDidChange.add([&] { ++themeChanges; });
    workspace.accessibilityDisplayOptionsDidChange.add([&] { ++displayOptionChanges; });
    workspace.setDarkAppearance(true);
    workspace.setReduceTransparency(true);
    workspace.setReduceTransparency(true);
    EXPECT_EQ(themeChanges, 0) << "already dark";
    EXPECT_EQ(displayOptionChanges, 1);
    EXPECT_TRUE(machine.workspace().reduceTransparency()) << "one set of settings, the desktop's";
}

TEST(DesktopSettings, SettingScreensPostsOnlyWhenTheyChange) {
    desktop::Desktop machine;
    WindowServer server(machine);
    int changes = 0;
    server.screensDidChange.add([&] { ++changes; });
    server.setScreens(twoScreens().screens);
    // twoScreens() builds a fresh list each time, so the comparison must be by value.
    server.setScreens(twoScreens().screens);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(machine.snapshot().screens, twoScreens().screens) << "one set of screens, the desktop's";
}

#include "platform/ui/DesktopSettings.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A notched 1512 × 982 display with an external 1920 × 1080 display above it.
desktop::DesktopModel twoScreens()
{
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

TEST(DesktopSettings, ScreensTurnIntoBottomLeftFramesWithTheMenuBarLeftOut)
{
    auto screens = screensFromDesktop(twoScreens());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].displayNumber, 1);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1512, 982}));
    EXPECT_EQ(screens[0].visibleFrame, (Rect{0, 0, 1512, 950}));
    EXPECT_EQ(screens[0].auxiliaryTopRightArea, (Rect{856, 950, 656, 32}));
    EXPECT_EQ(screens[0].safeAreaTopInset, 32);
    EXPECT_EQ(screens[1].frame, (Rect{0, 982, 1920, 1080})) << "a display above the primary has a higher y";
    EXPECT_EQ(screens[1].visibleFrame.height, 1080 - 24);
    EXPECT_EQ(screens[1].backingScaleFactor, 1);

    auto hidden = twoScreens();
    hidden.settings.menuBarHidden = true;
    EXPECT_EQ(screensFromDesktop(hidden)[0].visibleFrame, (Rect{0, 0, 1512, 982}));
    EXPECT_TRUE(screensFromDesktop({}).empty());
}

TEST(DesktopSettings, ApplyingADesktopPostsOnlyWhatChanged)
{
    desktop::Desktop machine(twoScreens());
    WindowServer server;
    Workspace workspace;
    int screenChanges = 0, themeChanges = 0, displayOptionChanges = 0;
    server.screensDidChange.add([&] { ++screenChanges; });
    workspace.appearanceDidChange.add([&] { ++themeChanges; });
    workspace.accessibilityDisplayOptionsDidChange.add([&] { ++displayOptionChanges; });
    applyDesktop(machine, server, workspace);
    applyDesktop(machine, server, workspace);
    EXPECT_EQ(server.screens().size(), 2u);
    EXPECT_TRUE(workspace.darkAppearance());
    EXPECT_TRUE(workspace.reduceMotion());
    EXPECT_FALSE(workspace.reduceTransparency());
    EXPECT_EQ(screenChanges, 1);
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(displayOptionChanges, 1);
}

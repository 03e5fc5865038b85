#pragma once

#include "notch-surface/layout/MenuBarAccess.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <functional>
#include <optional>
#include <vector>

namespace notch::testing {

// Menu-bar reads that the test answers; nothing is read until it says so.
class FakeMenuBarAccess final : public MenuBarAccess {
public:
    bool autoHides = false;

    bool processTrusted() override { return true; }
    std::optional<int> frontmostPid() override { return std::nullopt; }
    int ownPid() override { return 7; }
    std::optional<std::vector<Item>> menuBarItems(int, double) override { return std::nullopt; }
    bool menuBarAutoHides() override { return autoHides; }
    int addActivationObserver(std::function<void()>) override { return 1; }
    void removeActivationObserver(int) override {}
};

// A machine of its own for one surface: a manual clock and its loop, a desktop
// with the given screens, the window server, settings and an application.
struct SurfaceRig {
    explicit SurfaceRig(std::vector<platform::desktop::Screen> screens = {{1, {0, 0, 1512, 982}, 2, 37, {}, {}}}) {
        server.setScreens(std::move(screens));
    }

    platform::ManualClock clock;
    platform::RunLoop loop{clock};
    platform::desktop::Desktop machine;
    platform::WindowServer server{machine};
    platform::Workspace workspace{machine};
    platform::Application app{server, workspace, clock, 4242};
    FakeMenuBarAccess menuBar;
    Surface surface{loop, app, menuBar};

    // Moves time on by `seconds`, firing every timer due on the way.
    void advance(double seconds) { loop.advance(seconds); }
};

} // namespace notch::testing

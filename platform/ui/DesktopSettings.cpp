#include "platform/ui/DesktopSettings.h"

#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr double plainMenuBarHeight = 24;


} // namespace

std::vector<Screen> screensFromDesktop(const desktop::DesktopModel& model)
{
    std::vector<Screen> screens;
    if (model.screens.empty()) return screens;
    const desktop::Rect& primary = model.screens.front().frame;
    double primaryBottom = primary.maxY();
    auto flip = [primaryBottom](const desktop::Rect& r) {
        return Rect{r.x, primaryBottom - r.maxY(), r.width, r.height};
    };
    for (const auto& s : model.screens) {
        Screen screen;
        screen.displayNumber = static_cast<int>(s.id);
        screen.frame = flip(s.frame);
        screen.backingScaleFactor = s.scale;
        screen.safeAreaTopInset = s.safeAreaTop;
        if (s.auxiliaryTopLeft) screen.auxiliaryTopLeftArea = flip(*s.auxiliaryTopLeft);
        if (s.auxiliaryTopRight) screen.auxiliaryTopRightArea = flip(*s.auxiliaryTopRight);
        double menuBar = model.settings.menuBarHidden ? 0 : (s.safeAreaTop > 0 ? s.safeAreaTop : plainMenuBarHeight);
        screen.visibleFrame = screen.frame;
        screen.visibleFrame.height = std::max(0.0, screen.frame.height - menuBar);
        screens.push_back(screen);
    }
    return screens;
}

void applyDesktop(const desktop::Desktop& desktop, WindowServer& server, Workspace& workspace)
{
    auto [screens, settings] = desktop.read([](const desktop::DesktopModel& model) {
        return std::pair{screensFromDesktop(model), model.settings};
    });
    server.setScreens(std::move(screens));
    workspace.setReduceMotion(settings.reduceMotion);
    workspace.setReduceTransparency(settings.reduceTransparency);
    workspace.setDarkAppearance(settings.darkAppearance);
    workspace.setMenuBarHidden(settings.menuBarHidden);
}

} // namespace platform

#pragma once

#include "platform/desktop/DesktopModel.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

class Desktop;

// One entry of the window list, as the window server describes a window.
struct WindowInfo {
    int number = 0;
    std::int32_t ownerPid = 0;
    std::string ownerName;
    Rect bounds;
    int layer = 0;
    double alpha = 1;
    std::string name; // the window's title
    bool onScreen = true;
    bool ignoresMouse = false;
};

// The window server of the simulated desktop: windows front to back, displays and
// the pointer.
class WindowServer {
public:
    explicit WindowServer(Desktop& desktop) : desktop_(desktop) {}

    // Front to back; with `onScreenOnly`, minimized and hidden windows are left out.
    std::vector<WindowInfo> windowList(bool onScreenOnly = true) const;
    std::optional<WindowInfo> window(int number) const;
    // The topmost visible window containing the point (windows with alpha 0 and
    // windows that ignore the mouse let the point through), or none over the bare desktop.
    std::optional<int> windowNumberAt(Point point) const;

    // The active displays, the main display first.
    std::vector<Screen> displays() const;
    std::optional<Screen> display(std::uint32_t id) const;
    // The display whose frame holds the point, or none.
    std::optional<Screen> displayAt(Point point) const;

    Point pointer() const;

private:
    Desktop& desktop_;
};

} // namespace platform::desktop

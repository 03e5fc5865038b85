#pragma once

#include "platform/gfx/Rect.h"

#include <functional>
#include <optional>
#include <vector>

namespace notch {

// The accessibility and workspace reads behind the menu-bar reach. The desktop
// layer answers them in the running program; tests answer them with a fake.
class MenuBarAccess {
public:
    // One child of an application's menu bar: each attribute read may fail.
    struct Item {
        std::optional<platform::Point> position;
        std::optional<platform::Size> size;
    };

    virtual ~MenuBarAccess() = default;

    // Whether this process may read other applications' accessibility trees.
    virtual bool processTrusted() = 0;
    // The process id of the frontmost application, if any.
    virtual std::optional<int> frontmostPid() = 0;
    virtual int ownPid() = 0;
    // The children of the application's "AXMenuBar", each element request bounded
    // by `timeout` seconds; nothing when the menu bar or its children cannot be read.
    // Called off the main thread.
    virtual std::optional<std::vector<Item>> menuBarItems(int pid, double timeout) = 0;
    // The user's global "_HIHideMenuBar" when it is a flag, else false.
    virtual bool menuBarAutoHides() = 0;
    // Calls `callback` on the main thread whenever an application is activated
    // until the returned handle is passed to `removeActivationObserver`.
    virtual int addActivationObserver(std::function<void()> callback) = 0;
    virtual void removeActivationObserver(int handle) = 0;
};

} // namespace notch

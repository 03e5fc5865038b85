#pragma once

#include "notch-surface/layout/MenuBarAccess.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SerialQueue.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace notch {

// Reads where the frontmost application's menu titles end, so the companion
// design never covers them. The reads run on a queue of their own, at most one
// at a time, every few seconds and on each application activation; results come
// back on the main run loop.
class MenuBarReach {
public:
    static constexpr double messagingTimeout = 0.3;
    static constexpr std::size_t maxItems = 64;

    // Receives each read: nothing when the reach cannot be read, an empty list when
    // there is nothing to read, else the menu item frames (global, top-left origin).
    std::function<void(std::optional<std::vector<platform::Rect>>)> onRead;
    // Asked before every read; a read happens only when it answers true.
    std::function<bool()> wants = [] { return true; };

    MenuBarReach(platform::RunLoop& main, MenuBarAccess& access);
    ~MenuBarReach();
    MenuBarReach(const MenuBarReach&) = delete;
    MenuBarReach& operator=(const MenuBarReach&) = delete;

    // Installs the activation observer and the repeating timer and reads once;
    // a second call does nothing.
    void start(double every = 5);
    // Main thread only.
    void read();
    bool inFlight() const { return inFlight_; }
    bool started() const { return observer_.has_value(); }

    // The frames of an application's menu-bar items; runs on the probe's queue.
    std::vector<platform::Rect> menuFrames(int pid);
    bool menuBarAutoHides() { return access_.menuBarAutoHides(); }

    // The right-most extent of the menu titles left of the notch centre, measured
    // from the display's left edge; nothing when no title qualifies.
    static std::optional<double> reach(const std::vector<platform::Rect>& frames, const platform::Rect& displayFrame,
                                       double notchX, double notchWidth, double menuBarH);

private:
    platform::RunLoop& main_;
    MenuBarAccess& access_;
    bool inFlight_ = false;
    std::optional<platform::RunLoop::TimerId> timer_;
    std::optional<int> observer_;
    // Callbacks hold this weakly: they do nothing once the probe is gone.
    std::shared_ptr<MenuBarReach*> self_ = std::make_shared<MenuBarReach*>(this);
    // Last, so that it is drained and joined before anything else goes.
    platform::SerialQueue queue_{"vesk.notch.menubar-reach"};
};

} // namespace notch

#include "notch-surface/layout/MenuBarReach.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

std::function<void()> weakly(const std::shared_ptr<MenuBarReach*>& self, void (MenuBarReach::*method)()) {
    std::weak_ptr<MenuBarReach*> weak = self;
    return [weak, method] {
        if (auto strong = weak.lock()) ((*strong)->*method)();
    };
}

} // namespace

MenuBarReach::MenuBarReach(platform::RunLoop& main, MenuBarAccess& access) : main_(main), access_(access) {}

MenuBarReach::~MenuBarReach() {
    if (observer_) access_.removeActivationObserver(*observer_);
    if (timer_) main_.cancel(*timer_);
}

void MenuBarReach::start(double every) {
    if (observer_) return;
    observer_ = access_.addActivationObserver(weakly(self_, &MenuBarReach::read));
    // The loop's timers have no tolerance; the 5 s period needs no precision anyway.
    timer_ = main_.addTimer(every, weakly(self_, &MenuBarReach::read), platform::RunLoop::commonModes);
    read();
}

void MenuBarReach::read() {
    if (inFlight_) return;
    if (wants && !wants()) return;
    if (!access_.processTrusted()) {
        if (onRead) onRead(std::nullopt);
        return;
    }
    std::optional<int> pid = access_.frontmostPid();
    if (!pid || *pid == access_.ownPid()) {
        if (onRead) onRead(std::vector<platform::Rect>{});
        return;
    }
    inFlight_ = true;
    std::weak_ptr<MenuBarReach*> weak = self_;
    platform::RunLoop* main = &main_;
    queue_.async([weak, main, pid = *pid, this] {
        // The queue is joined before the probe goes, so `this` outlives this task.
        auto frames = menuFrames(pid);
        main->post([weak, frames = std::move(frames)] {
            auto strong = weak.lock();
            if (!strong) return;
            MenuBarReach& probe = **strong;
            probe.inFlight_ = false;
            if (probe.onRead) probe.onRead(frames);
        });
    });
}

std::vector<platform::Rect> MenuBarReach::menuFrames(int pid) {
    std::vector<platform::Rect> frames;
    auto items = access_.menuBarItems(pid, messagingTimeout);
    if (!items) return frames;
    std::size_t count = std::min(items->size(), maxItems);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& item = (*items)[i];
        if (!item.position || !item.size) continue;
        const auto& p = *item.position;
        const auto& s = *item.size;
        if (!(s.width > 0) || !(s.height > 0) || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        frames.push_back({p.x, p.y, s.width, s.height});
    }
    return frames;
}

std::optional<double> MenuBarReach::reach(const std::vector<platform::Rect>& frames, const platform::Rect& displayFrame,
                                          double notchX, double notchWidth, double menuBarH) {
    platform::Rect strip{displayFrame.minX(), displayFrame.minY() - 2, displayFrame.width, menuBarH + 4};
    double notchMid = displayFrame.minX() + notchX + notchWidth / 2;
    std::optional<double> right;
    for (const auto& frame : frames) {
        platform::Point centre{frame.midX(), frame.midY()};
        if (!strip.contains(centre) || !(frame.minX() < notchMid)) continue;
        right = std::max(right.value_or(frame.maxX()), frame.maxX());
    }
    if (!right) return std::nullopt;
    return *right - displayFrame.minX();
}

} // namespace notch

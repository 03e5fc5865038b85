#include "platform/ui/WindowServer.h"

#include <algorithm>

namespace platform {

void WindowServer::setScreens(std::vector<Screen> screens)
{
    if (screens == screens_) return;
    screens_ = std::move(screens);
    screensDidChange.post();
}

Rect WindowServer::boundsOf(const Rect& frame) const
{
    return {frame.x, primaryScreenHeight() - frame.maxY(), frame.width, frame.height};
}

WindowInfo* WindowServer::find(int number)
{
    auto at = std::find_if(windows_.begin(), windows_.end(), [number](const WindowInfo& w) { return w.number == number; });
    return at == windows_.end() ? nullptr : &*at;
}

int WindowServer::registerWindow(WindowInfo info)
{
    if (info.number <= 0 || find(info.number)) info.number = nextNumber_;
    nextNumber_ = std::max(nextNumber_, info.number + 1);
    info.onScreen = false;
    windows_.push_back(std::move(info));
    return windows_.back().number;
}

void WindowServer::unregisterWindow(int number)
{
    std::erase_if(windows_, [number](const WindowInfo& w) { return w.number == number; });
}

void WindowServer::setFrame(int number, const Rect& frame)
{
    if (auto* w = find(number)) w->frame = frame;
}

void WindowServer::setLevel(int number, int level)
{
    WindowInfo* w = find(number);
    if (!w || w->level == level) return;
    w->level = level;
    if (w->onScreen) orderFront(number);
}

void WindowServer::setAlpha(int number, double alpha)
{
    if (auto* w = find(number)) w->alpha = alpha;
}

void WindowServer::setTitle(int number, std::string title)
{
    if (auto* w = find(number)) w->title = std::move(title);
}

void WindowServer::orderFront(int number)
{
    WindowInfo* w = find(number);
    if (!w) return;
    w->onScreen = true;
    placeInFront(std::size_t(w - windows_.data()));
}

void WindowServer::orderOut(int number)
{
    if (auto* w = find(number)) w->onScreen = false;
}

// Moves the window at `index` before the first other window whose level is
// not above its own.
void WindowServer::placeInFront(std::size_t index)
{
    WindowInfo moving = std::move(windows_[index]);
    windows_.erase(windows_.begin() + std::ptrdiff_t(index));
    auto at = std::find_if(windows_.begin(), windows_.end(), [&](const WindowInfo& w) { return w.level <= moving.level; });
    windows_.insert(at, std::move(moving));
}

std::optional<WindowInfo> WindowServer::window(int number) const
{
    for (const auto& w : windows_) {
        if (w.number == number) return w;
    }
    return std::nullopt;
}

std::vector<WindowInfo> WindowServer::windowList(bool onScreenOnly) const
{
    std::vector<WindowInfo> list;
    for (const auto& w : windows_) {
        if (w.onScreen || !onScreenOnly) list.push_back(w);
    }
    return list;
}

} // namespace platform

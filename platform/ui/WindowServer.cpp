/*
 * Keeps window records in a desktop model, reached only through `desktop_`, and answers questions
 * about screens, stacking and the pointer. Callers use frames with y up from the bottom of the
 * main display, while records use bounds with y down from its top, so values are converted on the
 * way in and out with the current screens. `windowOrder` runs from front to back, and
 * `registered_` remembers which records were entered through this object. Setters given an unknown
 * number change nothing.
 */
#include "platform/ui/WindowServer.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using desktop::DesktopModel;
using desktop::WindowRecord;

constexpr double plainMenuBarHeight = 24;

WindowInfo infoOf(const DesktopModel& model, const WindowRecord& record) {
    WindowInfo info;
    info.number = record.number;
    info.frame = desktop::bottomLeftFromTopLeft(record.bounds, desktop::mainDisplayBottom(model.screens));
    info.level = record.layer;
    info.ownerPid = record.pid;
    const desktop::AppRecord* app = model.app(record.pid);
    if (app && app->name) info.ownerName = *app->name;
    info.title = record.title;
    info.alpha = record.alpha;
    // A minimized window is reported as off screen even if its record is still marked on screen.
    info.onScreen = record.onScreen && !record.minimized;
    info.ignoresMouseEvents = record.ignoresMouse;
    info.color = record.color;
    info.clear = record.clear;
    return info;
}

// The application record of a process that opens its first window; this process's
// own carries its executable and name, as the window list names a window's owner.
desktop::AppRecord& addApplication(DesktopModel& model, int pid) {
    desktop::AppRecord& app = model.apps.emplace_back();
    app.pid = pid;
    // A record for another process carries just its pid, so its windows are listed without an
    // owner name.
    if (pid != ownPid()) return app;
    app.executablePath = executablePathOf(pid);
    // "/usr/bin/tool" has its last slash at 8, so the name starts at 9: "tool". Without a slash,
    // `rfind` gives `npos`, adding 1 wraps to 0 and the whole path is the name.
    if (app.executablePath) app.name = app.executablePath->substr(app.executablePath->rfind('/') + 1);
    return app;
}

// Moves `number` before the first other window whose level is not above its own.
void placeInFront(DesktopModel& model, int number, int level) {
    // The window is taken out first so that the search sees only the others. With levels 25, 3, 0
    // from front to back, a window of level 3 lands right behind the 25. Numbers without a record
    // also stop the search.
    std::erase(model.windowOrder, number);
    auto at = std::find_if(model.windowOrder.begin(), model.windowOrder.end(), [&](int other) {
        const WindowRecord* w = model.window(other);
        return !w || w->layer <= level;
    });
    model.windowOrder.insert(at, number);
}

} // namespace

std::vector<desktop::Screen> WindowServer::screens() const {
    return desktop_.read([](const DesktopModel& model) { return model.screens; });
}

void WindowServer::setScreens(std::vector<desktop::Screen> screens) {
    bool changed = desktop_.change([&](DesktopModel& model) {
        if (model.screens == screens) return false;
        // Bounds count from the top of the main display, so a new height would move the frames
        // callers see. If the height grows from 900 to 1080, a 200-high window at y 100 moves to
        // 280, and its frame's y stays 600. The shift must be worked out before the old screens
        // are replaced; records entered elsewhere keep their bounds.
        double shift = desktop::mainDisplayBottom(screens) - desktop::mainDisplayBottom(model.screens);
        model.screens = std::move(screens);
        for (int number : registered_) {
            if (WindowRecord* w = model.window(number)) w->bounds.y += shift;
        }
        return true;
    });
    // Posted after the change has been made, so listeners that ask for the screens get the new
    // ones.
    if (changed) screensDidChange.post();
}

double WindowServer::primaryScreenHeight() const {
    return desktop_.read([](const DesktopModel& model) { return desktop::mainDisplayBottom(model.screens); });
}

Rect WindowServer::boundsOf(const Rect& frame) const { return desktop::topLeftFromBottomLeft(frame, primaryScreenHeight()); }

Rect WindowServer::frameOf(const desktop::Screen& screen) const {
    return desktop::bottomLeftFromTopLeft(screen.frame, primaryScreenHeight());
}

Rect WindowServer::visibleFrameOf(const desktop::Screen& screen) const {
    bool hidden = desktop_.read([](const DesktopModel& model) { return model.settings.menuBarHidden; });
    // The bar comes off the top, as only the height shrinks and the origin stays at the bottom. A
    // 900-high screen keeps 876 without a safe area, 862 with one of 38, and all 900 when the menu
    // bar is hidden.
    double menuBar = hidden ? 0 : (screen.safeAreaTop > 0 ? screen.safeAreaTop : plainMenuBarHeight);
    Rect visible = frameOf(screen);
    visible.height = std::max(0.0, visible.height - menuBar);
    return visible;
}

int WindowServer::registerWindow(WindowInfo info) {
    int number = desktop_.change([&](DesktopModel& model) {
        // Numbers are shared with records from elsewhere in the model, so the counter is first
        // raised past all of them. With windows 4 and 9 present, a request for 0 gets at least 10.
        for (const auto& w : model.windows) nextNumber_ = std::max(nextNumber_, w.number + 1);
        // A requested number is honored only while no record has it, which lets a closed window
        // return under its old one.
        int number = info.number > 0 && !model.window(info.number) ? info.number : nextNumber_;
        nextNumber_ = std::max(nextNumber_, number + 1);
        WindowRecord record;
        record.number = number;
        record.pid = info.ownerPid;
        record.title = info.title;
        record.bounds = desktop::topLeftFromBottomLeft(info.frame, desktop::mainDisplayBottom(model.screens));
        record.layer = info.level;
        record.alpha = info.alpha;
        record.onScreen = false;
        record.ignoresMouse = info.ignoresMouseEvents;
        record.color = info.color;
        record.clear = info.clear;
        model.windows.push_back(record);
        // Added at the very back whatever its level, since it is still off screen; `orderFront()`
        // or `orderAbove()` finds its proper place.
        model.windowOrder.push_back(number);
        desktop::AppRecord* app = model.app(info.ownerPid);
        if (!app) app = &addApplication(model, info.ownerPid);
        app->windows.push_back(number);
        return number;
    });
    registered_.push_back(number);
    return number;
}

void WindowServer::unregisterWindow(int number) {
    std::erase(registered_, number);
    desktop_.change([number](DesktopModel& model) {
        const WindowRecord* record = model.window(number);
        if (!record) return;
        if (desktop::AppRecord* app = model.app(record->pid)) {
            std::erase(app->windows, number);
            // The application's record must not go on naming a window that no longer exists as
            // focused or main.
            if (app->focusedWindow == number) app->focusedWindow.reset();
            if (app->mainWindow == number) app->mainWindow.reset();
        }
        std::erase(model.windowOrder, number);
        // `record` points into this container, so it is not read from here on.
        std::erase_if(model.windows, [number](const WindowRecord& w) { return w.number == number; });
        model.forgetIndexes();
    });
}

void WindowServer::setFrame(int number, const Rect& frame) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        if (WindowRecord* w = model.window(number))
            w->bounds = desktop::topLeftFromBottomLeft(frame, desktop::mainDisplayBottom(model.screens));
    });
}

void WindowServer::setLevel(int number, int level) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        WindowRecord* w = model.window(number);
        // Setting the same level again must not restack: `placeInFront()` would raise the window
        // over its peers. An off-screen window just stores the level and is placed when it is
        // ordered in.
        if (!w || w->layer == level) return;
        w->layer = level;
        if (w->onScreen) placeInFront(model, number, level);
    });
}

void WindowServer::setAlpha(int number, double alpha) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        if (WindowRecord* w = model.window(number)) w->alpha = alpha;
    });
}

void WindowServer::setTitle(int number, std::string title) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        if (WindowRecord* w = model.window(number)) w->title = std::move(title);
    });
}

void WindowServer::setIgnoresMouseEvents(int number, bool ignores) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        if (WindowRecord* w = model.window(number)) w->ignoresMouse = ignores;
    });
}

void WindowServer::setColor(int number, std::string color) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        if (WindowRecord* w = model.window(number)) w->color = std::move(color);
    });
}

void WindowServer::setClear(int number, bool clear) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        if (WindowRecord* w = model.window(number)) w->clear = clear;
    });
}

std::optional<Rect> WindowServer::displayBoundsContaining(Point point) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<Rect> {
        // The point is compared with screen frames as they are stored, so both it and the result
        // have y running down from the top, unlike window frames. Where screens overlap, the first
        // one listed wins.
        for (const auto& screen : model.screens)
            if (screen.frame.contains(point)) return screen.frame;
        return std::nullopt;
    });
}

bool WindowServer::onSomeScreen(const Rect& frame) const {
    return desktop_.read([&](const DesktopModel& model) {
        // Without any screens every frame counts as on screen, so windows can still be reported
        // visible there.
        if (model.screens.empty()) return true;
        double bottom = desktop::mainDisplayBottom(model.screens);
        for (const auto& screen : model.screens) {
            Rect s = desktop::bottomLeftFromTopLeft(screen.frame, bottom);
            double w = std::fmin(frame.maxX(), s.maxX()) - std::fmax(frame.x, s.x);
            double h = std::fmin(frame.maxY(), s.maxY()) - std::fmax(frame.y, s.y);
            if (w > 0 && h > 0) return true;
        }
        return false;
    });
}

void WindowServer::orderFront(int number) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        WindowRecord* w = model.window(number);
        if (!w) return;
        w->onScreen = true;
        // Both flags have to be set, because a record still marked minimized would be reported as
        // off screen.
        w->minimized = false;
        placeInFront(model, number, w->layer);
    });
}

void WindowServer::orderAbove(int number, int relativeTo) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        WindowRecord* w = model.window(number);
        if (!w) return;
        w->onScreen = true;
        w->minimized = false;
        if (relativeTo == number || !model.window(relativeTo)) {
            placeInFront(model, number, w->layer);
            return;
        }
        // Removed before the search, since erasing would invalidate the position found. Inserting
        // before an entry means in front of it: with order 5, 7, 9, placing 9 above 7 gives 5, 9,
        // 7. Levels are not consulted here, so a low window can end up above a higher one.
        std::erase(model.windowOrder, number);
        auto at = std::find(model.windowOrder.begin(), model.windowOrder.end(), relativeTo);
        model.windowOrder.insert(at, number);
    });
}

void WindowServer::orderOut(int number) {
    desktop_.changeInPlace([&](DesktopModel& model) {
        // The window keeps its place in `windowOrder`; it is only marked, so a full `windowList()`
        // still includes it.
        if (WindowRecord* w = model.window(number)) w->onScreen = false;
    });
}

std::optional<WindowInfo> WindowServer::window(int number) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<WindowInfo> {
        const WindowRecord* w = model.window(number);
        if (!w) return std::nullopt;
        return infoOf(model, *w);
    });
}

// The list runs from front to back. Numbers in the order that have no record are skipped.
std::vector<WindowInfo> WindowServer::windowList(bool onScreenOnly) const {
    return desktop_.read([&](const DesktopModel& model) {
        std::vector<WindowInfo> list;
        for (int number : model.windowOrder) {
            const WindowRecord* w = model.window(number);
            if (!w) continue;
            WindowInfo info = infoOf(model, *w);
            if (info.onScreen || !onScreenOnly) list.push_back(std::move(info));
        }
        return list;
    });
}

// The stored pointer counts y from the top: on a main display 900 high, a stored y of 100 is
// returned as 800.
Point WindowServer::mouseLocation() const {
    return desktop_.read([](const DesktopModel& model) {
        return desktop::bottomLeftFromTopLeft(model.pointer, desktop::mainDisplayBottom(model.screens));
    });
}

void WindowServer::setMouseLocation(Point location) {
    // Most events leave the pointer where it was; the state file is written only for a move.
    if (mouseLocation() == location) return;
    desktop_.change([&](DesktopModel& model) {
        model.pointer = desktop::topLeftFromBottomLeft(location, desktop::mainDisplayBottom(model.screens));
    });
}

} // namespace platform

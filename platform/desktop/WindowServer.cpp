/*
 * Answers questions about windows, displays and the pointer from the desktop's model and changes
 * nothing in it. Each method returns copies, so a result keeps its values when the model changes
 * later. Lookups by point or display id search such a copied list, not the model itself.
 */
#include "platform/desktop/WindowServer.h"

#include "platform/desktop/Desktop.h"

namespace platform::desktop {

namespace {

WindowInfo infoOf(const DesktopModel& model, const WindowRecord& window) {
    // A window whose owner has no record, or a record without a name, still gets an entry, with an
    // empty owner name.
    const AppRecord* app = model.app(window.pid);
    std::string owner = app && app->name ? *app->name : std::string();
    return {window.number,      window.pid,   owner,        window.bounds,
            window.layer,       window.alpha, window.title, window.onScreen && !window.minimized,
            window.ignoresMouse};
}

} // namespace

std::vector<WindowInfo> WindowServer::windowList(bool onScreenOnly) const {
    return desktop_.read([&](const DesktopModel& model) {
        std::vector<WindowInfo> out;
        for (int number : model.windowOrder) {
            const WindowRecord* window = model.window(number);
            // A number in the order that has no window record is skipped.
            if (!window) continue;
            WindowInfo info = infoOf(model, *window);
            if (onScreenOnly && !info.onScreen) continue;
            out.push_back(info);
        }
        return out;
    });
}

std::optional<WindowInfo> WindowServer::window(int number) const {
    return desktop_.read([&](const DesktopModel& model) -> std::optional<WindowInfo> {
        const WindowRecord* window = model.window(number);
        if (!window) return std::nullopt;
        return infoOf(model, *window);
    });
}

std::optional<int> WindowServer::windowNumberAt(Point point) const {
    // The list runs front to back, so the first match is the topmost window.
    for (const auto& info : windowList(true))
        if (info.alpha > 0 && !info.ignoresMouse && info.bounds.contains(point)) return info.number;
    return std::nullopt;
}

std::vector<Screen> WindowServer::displays() const {
    return desktop_.read([](const DesktopModel& model) { return model.screens; });
}

std::optional<Screen> WindowServer::display(std::uint32_t id) const {
    for (const auto& screen : displays())
        if (screen.id == id) return screen;
    return std::nullopt;
}

std::optional<Screen> WindowServer::displayAt(Point point) const {
    for (const auto& screen : displays())
        if (screen.frame.contains(point)) return screen;
    return std::nullopt;
}

Point WindowServer::pointer() const {
    return desktop_.read([](const DesktopModel& model) { return model.pointer; });
}

} // namespace platform::desktop

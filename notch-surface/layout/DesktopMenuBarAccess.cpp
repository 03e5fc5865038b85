/*
 * Answers questions about the menu bar by asking the desktop's accessibility, workspace and
 * settings interfaces anew at each call. Only the observers and their handle counter live on
 * between calls.
 */
#include "notch-surface/layout/DesktopMenuBarAccess.h"

#include "notch-surface/layout/MenuBarReach.h"
#include "platform/core/Process.h"

#include <algorithm>

namespace notch {

namespace AXError = platform::desktop::AXError;
using platform::desktop::Element;

bool DesktopMenuBarAccess::processTrusted() { return desktop_.accessibility().isProcessTrusted(); }

std::optional<int> DesktopMenuBarAccess::frontmostPid() {
    auto app = desktop_.workspace().frontmostApplication();
    if (!app) return std::nullopt;
    return app->pid;
}

int DesktopMenuBarAccess::ownPid() { return static_cast<int>(platform::ownPid()); }

// Goes from the application to its menu bar and on to the bar's children. Nullopt means one of
// these steps failed, while an empty list means a bar that was read and has no children.
std::optional<std::vector<MenuBarAccess::Item>> DesktopMenuBarAccess::menuBarItems(int pid, double timeout) {
    auto ax = desktop_.accessibility();
    // Every element asked gets the short time-out, so a hung application holds the
    // read for at most that long per request.
    auto bounded = [&](Element e) { ax.setMessagingTimeout(e, static_cast<float>(timeout)); };
    Element app = Element::application(pid);
    bounded(app);
    auto bar = ax.copyAttribute(app, "AXMenuBar");
    if (bar.result != AXError::success || !bar.value) return std::nullopt;
    auto barElement = bar.value->asElement();
    if (!barElement) return std::nullopt;
    bounded(*barElement);
    auto children = ax.copyAttribute(*barElement, "AXChildren");
    if (children.result != AXError::success || !children.value) return std::nullopt;
    auto list = children.value->asElementList();
    if (!list) return std::nullopt;
    std::vector<Item> items;
    // The cap also bounds the waiting: two reads come before the loop and two more for each item,
    // so 10 items take 22 reads, each with its own time-out.
    std::size_t count = std::min(list->size(), MenuBarReach::maxItems);
    for (std::size_t i = 0; i < count; ++i) {
        Element child = (*list)[i];
        bounded(child);
        Item item;
        auto position = ax.copyAttribute(child, "AXPosition");
        if (position.result == AXError::success && position.value) item.position = position.value->asPoint();
        auto size = ax.copyAttribute(child, "AXSize");
        if (size.result == AXError::success && size.value) item.size = size.value->asSize();
        // An item is added even when its position or size could not be read, so the list keeps the
        // order and number of the children looked at.
        items.push_back(item);
    }
    return items;
}

bool DesktopMenuBarAccess::menuBarAutoHides() {
    return desktop_.read([](const platform::desktop::DesktopModel& model) { return model.settings.menuBarHidden; });
}

int DesktopMenuBarAccess::addActivationObserver(std::function<void()> callback) {
    // Handles count up from 1 and removal gives none back, so a stale handle cannot remove a later
    // observer.
    int handle = nextObserver_++;
    observers_[handle] = std::move(callback);
    return handle;
}

void DesktopMenuBarAccess::removeActivationObserver(int handle) { observers_.erase(handle); }

} // namespace notch

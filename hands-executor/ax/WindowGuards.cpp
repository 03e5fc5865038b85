#include "hands-executor/ax/WindowGuards.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/GuardConstants.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/VeskIdentity.h"

#include <algorithm>

namespace hands {

namespace {

// Every element a guard reads gets the guard's short time-out first: a hung window
// must not hold the guard for the system's default of several seconds.
std::optional<AXValue> guardRead(OwnWindowGuard& guard, Element element, const std::string& name) {
    guard.desktop.accessibility().setMessagingTimeout(element, veskGuardTimeout);
    return attribute(guard.desktop, element, name);
}

std::optional<Rect> guardBounds(OwnWindowGuard& guard, Element element) {
    guard.desktop.accessibility().setMessagingTimeout(element, veskGuardTimeout);
    return axBounds(guard.desktop, element);
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// The window under the point for the tab guard: asked again each time, and only
// while the point still belongs to the process being checked.
WindowSupplier windowAt(OwnWindowGuard& guard, Point point, std::int32_t pid) {
    return [&guard, point, pid]() -> std::optional<Element> {
        auto hit = hitAtPoint(guard, point);
        if (!hit || hit->pid != pid) return std::nullopt;
        if (hit->element)
            if (auto window = windowHolding(guard, *hit->element)) return window;
        return appWindow(guard, pid, point);
    };
}

} // namespace

std::optional<Hit> hitAtPoint(OwnWindowGuard& guard, Point point) {
    auto ax = guard.desktop.accessibility();
    Element systemWide = Element::systemWide();
    ax.setMessagingTimeout(systemWide, veskGuardTimeout);
    auto [result, element] = ax.elementAtPosition(systemWide, {static_cast<float>(point.x), static_cast<float>(point.y)});
    if (result == platform::desktop::AXError::success && element) {
        auto [pidResult, pid] = ax.pid(*element);
        if (pidResult == platform::desktop::AXError::success) return Hit{pid, element};
    }
    // The window server answers where accessibility does not. It takes the desktop's
    // own top-left points, so no conversion is made here.
    auto& desktop = guard.desktop;
    auto owner = guard.mainLoop.sync([&desktop, point]() -> std::optional<std::int32_t> {
        auto server = desktop.windowServer();
        auto number = server.windowNumberAt(point);
        if (!number || *number <= 0) return std::nullopt;
        auto info = server.window(*number);
        if (!info) return std::nullopt;
        return info->ownerPid;
    });
    if (!owner || *owner == guard.identity.ownPid) return std::nullopt;
    return Hit{*owner, std::nullopt};
}

std::optional<Element> windowHolding(OwnWindowGuard& guard, Element element) {
    auto role = guardRead(guard, element, "AXRole");
    if (role && role->asString() && *role->asString() == "AXWindow") return element;
    return axElement(guardRead(guard, element, "AXWindow"));
}

std::optional<Element> appWindow(OwnWindowGuard& guard, std::int32_t pid, Point point) {
    auto windows = guardRead(guard, Element::application(pid), "AXWindows");
    if (!windows) return std::nullopt;
    auto list = windows->asElementList();
    if (!list) return std::nullopt;
    for (Element window : *list)
        if (auto bounds = guardBounds(guard, window); bounds && bounds->contains(point)) return window;
    return std::nullopt;
}

bool veskWindowSpans(OwnWindowGuard& guard, Point point) {
    auto windows = guard.desktop.windowServer().windowList(true);
    for (const auto& window : windows) {
        if (window.ownerPid == guard.identity.ownPid) continue;
        if (!(window.alpha > 0) || !window.bounds.contains(point)) continue;
        if (veskOwnApp(guard, window.ownerPid, runningBundleId(guard, window.ownerPid))) return true;
    }
    return false;
}

bool elementInVeskPage(OwnWindowGuard& guard, Element element) {
    if (guard.veskOrigins.empty()) return false;
    HandsReader reader(guard.desktop, veskGuardTimeout, handsUptimeMs(guard.desktop) + veskTabWalkMs);
    Element current = element;
    for (int examined = 0; examined < veskPageClimb; ++examined) {
        if (reader.cut) return false;
        if (reader.string(current, "AXRole") == "AXWebArea") {
            // An inner frame may show another page while an outer web area is the app's.
            if (auto address = pageAddress(reader.value(current, "AXURL")); address && namesVeskOrigin(guard, *address))
                return true;
        }
        auto parent = axElement(reader.value(current, "AXParent"));
        if (!parent) return false;
        current = *parent;
    }
    return false;
}

std::vector<KeyWindow> keyWindowsWithSources(OwnWindowGuard& guard, Element application) {
    std::vector<KeyWindow> entries;
    for (auto [attributeName, source] : {std::pair{"AXFocusedWindow", "focused"}, std::pair{"AXMainWindow", "main"}}) {
        auto window = axElement(guardRead(guard, application, attributeName));
        if (!window) continue;
        auto same = std::find_if(entries.begin(), entries.end(), [&](const KeyWindow& entry) { return entry.window == *window; });
        if (same != entries.end())
            same->source += std::string("+") + source;
        else
            entries.push_back({*window, source});
    }
    if (!entries.empty()) return entries;
    auto windows = guardRead(guard, application, "AXWindows");
    auto list = windows ? windows->asElementList() : std::nullopt;
    if (!list) return {};
    for (Element window : *list) {
        auto minimized = guardRead(guard, window, "AXMinimized");
        auto flag = minimized ? minimized->asBoolean() : std::nullopt;
        if (flag != true) return {{window, "frontmost"}};
    }
    return {};
}

std::vector<Element> keyWindows(OwnWindowGuard& guard, Element application) {
    std::vector<Element> windows;
    for (const auto& entry : keyWindowsWithSources(guard, application)) windows.push_back(entry.window);
    return windows;
}

bool refuseVesk(OwnWindowGuard& guard, std::int32_t pid, bool rereadIfEmpty, const WindowSupplier& window) {
    auto bundleId = runningBundleId(guard, pid);
    if (veskOwnApp(guard, pid, bundleId)) throw veskWindowFailure();
    return refuseVeskTab(guard, pid, bundleId, rereadIfEmpty, window);
}

KeyWindowsCheck refuseVeskKeyWindows(OwnWindowGuard& guard, std::int32_t pid, Element application) {
    auto bundleId = runningBundleId(guard, pid);
    if (!veskTabBrowser(bundleId)) {
        bool waited = refuseVesk(guard, pid, false, [&guard, application]() -> std::optional<Element> {
            auto windows = keyWindows(guard, application);
            if (windows.empty()) return std::nullopt;
            return windows.front();
        });
        return {waited, "not-a-browser"};
    }
    std::vector<std::string> sources;
    for (const auto& entry : keyWindowsWithSources(guard, application)) sources.push_back(entry.source);
    std::size_t count = std::max<std::size_t>(sources.size(), 1);
    bool waited = false;
    for (std::size_t i = 0; i < count; ++i) {
        auto again = runningBundleId(guard, pid);
        if (veskOwnApp(guard, pid, again)) throw veskWindowFailure();
        bool thisWaited = refuseVeskTab(guard, pid, again, true, [&guard, application, i]() -> std::optional<Element> {
            auto windows = keyWindows(guard, application);
            if (i >= windows.size()) return std::nullopt;
            return windows[i];
        });
        waited = waited || thisWaited;
    }
    return {waited, sources.empty() ? std::string("none") : joined(sources, ",")};
}

bool refuseVeskWindow(OwnWindowGuard& guard, Point point) {
    auto hit = hitAtPoint(guard, point);
    if (!hit) return false;
    auto bundleId = runningBundleId(guard, hit->pid);
    if (veskOwnApp(guard, hit->pid, bundleId)) throw veskWindowFailure();
    if (!refuseVeskTab(guard, hit->pid, bundleId, true, windowAt(guard, point, hit->pid))) return false;
    // The tab guard waited: the window under the point may have changed meanwhile.
    // Every wait draws on the request's budget, so this ends.
    for (;;) {
        hit = hitAtPoint(guard, point);
        if (!hit) return true;
        bundleId = runningBundleId(guard, hit->pid);
        if (veskOwnApp(guard, hit->pid, bundleId)) throw veskWindowFailure();
        if (!refuseVeskTab(guard, hit->pid, bundleId, true, windowAt(guard, point, hit->pid))) return true;
    }
}

bool refuseVeskWindowUnderPointer(OwnWindowGuard& guard, Point point) {
    if (veskWindowSpans(guard, point)) guard.desktop.time().wait(veskSurfaceSettle);
    return refuseVeskWindow(guard, point);
}

void refuseVeskKeyboardTarget(OwnWindowGuard& guard) {
    Element systemWide = Element::systemWide();
    guard.desktop.accessibility().setMessagingTimeout(systemWide, veskGuardTimeout);
    for (;;) {
        std::vector<std::string> lines;
        bool waited = false;
        std::int32_t focusedPid = 0;
        auto focused = axElement(attribute(guard.desktop, systemWide, "AXFocusedApplication"));
        if (focused) {
            auto [result, pid] = guard.desktop.accessibility().pid(*focused);
            if (result == platform::desktop::AXError::success) {
                focusedPid = pid;
                auto check = refuseVeskKeyWindows(guard, pid, *focused);
                lines.push_back("focused-app windows=" + check.windows);
                waited = check.waited;
            }
        }
        if (auto front = frontmostApplication(guard); front && front->pid != focusedPid) {
            Element application = Element::application(front->pid);
            guard.desktop.accessibility().setMessagingTimeout(application, veskGuardTimeout);
            auto check = refuseVeskKeyWindows(guard, front->pid, application);
            lines.push_back("frontmost-app windows=" + check.windows);
            waited = waited || check.waited;
        }
        guard.diagnostic("keys-target: " + joined(lines, ", ") + " rereads=" + std::to_string(guard.veskTabWait.otherRereads));
        if (!waited) return;
    }
}

} // namespace hands

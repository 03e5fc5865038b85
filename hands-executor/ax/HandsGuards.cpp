#include "hands-executor/ax/HandsGuards.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/HandsTarget.h"
#include "hands-executor/ax/TabGuard.h"
#include "hands-executor/ax/VeskIdentity.h"

#include <algorithm>

namespace hands {

using platform::Json;

void handsNotVesk(OwnWindowGuard& guard, const HandsApp& app) {
    if (veskOwnApp(guard, app.pid, app.bundleId)) throw veskWindowFailure();
}

std::vector<Element> handsKeyWindows(OwnWindowGuard& guard, const HandsApp& app) {
    HandsReader reader(guard.desktop, handsMessagingTimeout, std::nullopt);
    std::vector<Element> windows;
    for (const char* attribute : {"AXFocusedWindow", "AXMainWindow"}) {
        auto window = axElement(reader.value(app.element, attribute));
        if (window && std::find(windows.begin(), windows.end(), *window) == windows.end()) windows.push_back(*window);
    }
    if (!windows.empty()) return windows;
    auto all = reader.value(app.element, "AXWindows");
    for (Element window : all ? all->asElementList().value_or(std::vector<Element>{}) : std::vector<Element>{})
        if (reader.boolean(window, "AXMinimized") != true) return {window};
    return {};
}

bool handsNotVeskTab(OwnWindowGuard& guard, const HandsApp& app, const std::vector<Element>& windows, bool rereadIfEmpty) {
    if (windows.empty())
        // Only a browser the guard checks asks for the window, so other apps cost no reads.
        return refuseVeskTab(guard, app.pid, app.bundleId, rereadIfEmpty, [&guard, &app]() -> std::optional<Element> {
            auto keys = handsKeyWindows(guard, app);
            if (keys.empty()) return std::nullopt;
            return keys.front();
        });
    bool waited = false;
    for (Element window : windows)
        waited =
            refuseVeskTab(guard, app.pid, app.bundleId, rereadIfEmpty, [window] { return std::optional<Element>(window); }) ||
            waited;
    return waited;
}

void handsNotVeskKeyWindows(OwnWindowGuard& guard, const HandsApp& app) {
    // Each wait draws on the request's one waiting budget, so this ends.
    while (handsNotVeskTab(guard, app, handsKeyWindows(guard, app), true)) {
    }
}

void handsArrive(HandsActing& acting, const std::optional<Rect>& frame, const HandsApp& app, std::int64_t generation) {
    acting.cursor.glide(frame, generation, app.pid);
}

Json handsLanded(const HandsCursor& cursor, Json result) {
    auto ok = result.find("ok");
    if (ok != result.end() && ok->is_boolean() && ok->get<bool>()) cursor.ripple();
    return result;
}

HandsFocused handsFocusedTarget(OwnWindowGuard& guard, const HandsApp& app) {
    HandsReader reader(guard.desktop, handsMessagingTimeout, std::nullopt);
    auto focused = axElement(reader.value(app.element, "AXFocusedUIElement"));
    if (!focused) return {};
    std::string role = reader.string(*focused, "AXRole").value_or("");
    auto frame = axBounds(guard.desktop, *focused);
    std::string label = handsCurrentLabel(reader, *focused, role);
    return {handsTargetJSON(role, label, frame), frame};
}

} // namespace hands

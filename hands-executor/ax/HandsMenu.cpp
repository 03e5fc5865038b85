#include "hands-executor/ax/HandsMenu.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/HandsApp.h"
#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsEffect.h"
#include "hands-executor/ax/HandsGuards.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/desktop/AXError.h"

#include <cmath>
#include <string>
#include <vector>

namespace hands {

using platform::Json;
using platform::desktop::Element;

namespace {

const char* const unreadableMenus = "its menus could not be read and nothing was pressed";

std::optional<double> numberOf(const std::optional<AXValue>& value) {
    if (!value) return std::nullopt;
    return value->asNumber();
}

std::vector<std::string> readPath(const Json& params) {
    const Json* path = member(params, "path");
    if (!path || !path->is_array() || path->size() < 2 || path->size() > 4)
        throw invalid("path takes 2 to 4 menu titles, the menu bar title first");
    std::vector<std::string> titles;
    for (const Json& title : *path) titles.push_back(string(&title, "path", false));
    return titles;
}

// The candidates for the next title: the children of the element's submenu, or its
// own children when it has none.
std::vector<Element> candidates(HandsReader& reader, Element current, bool first) {
    auto children = reader.children(current);
    if (first) return children;
    for (Element child : children)
        if (reader.string(child, "AXRole") == "AXMenu") return reader.children(child);
    return children;
}

} // namespace

bool handsForceQuitMenuItem(platform::desktop::Desktop& desktop, Element item) {
    HandsReader reader(desktop, handsMessagingTimeout, std::nullopt);
    auto key = numberOf(reader.value(item, "AXMenuItemCmdVirtualKey"));
    auto character = reader.string(item, "AXMenuItemCmdChar");
    auto glyph = numberOf(reader.value(item, "AXMenuItemCmdGlyph"));
    // The mask is the other app's number: one no integer can hold is no mask at all.
    double mask = numberOf(reader.value(item, "AXMenuItemCmdModifiers")).value_or(0);
    auto modifiers = std::isfinite(mask) && std::fabs(mask) < 0x1p62 ? static_cast<long long>(mask) : 0;
    if (!reader.answeredAll()) throw handsUnanswered("its shortcut could not be read and nothing was pressed", reader);
    bool escape = key == handsEscapeKeyCode || character == handsEscapeCharacter || glyph == handsEscapeGlyph;
    return escape && (modifiers & handsMenuModifierOption) && !(modifiers & handsMenuModifierNoCommand);
}

void handsRefuseForceQuit(platform::desktop::Desktop& desktop, Element item) {
    if (handsForceQuitMenuItem(desktop, item))
        throw Failure("force_quit_refused",
                      "Refused: that menu item is Force Quit (⌥⌘⎋). Vesk never force-quits apps or kills processes");
}

Json handsMenu(HandsActing& acting, const Json& params, std::int64_t generation) {
    handsFields(params, handsOperationKeys("menu"));
    auto path = readPath(params);
    requireAccessibility();
    HandsApp app = handsApp(acting.desktop(), member(params, "app"));
    handsNotVesk(acting.guard, app);

    HandsReader reader(acting.desktop(), handsMessagingTimeout, handsUptimeMs(acting.desktop()) + handsWalkBudgetMs);
    auto menuBar = axElement(reader.value(app.element, "AXMenuBar"));
    if (!menuBar) {
        if (!reader.answeredAll()) throw handsUnanswered(unreadableMenus, reader);
        throw Failure("target_not_found", "That app shows no menu bar");
    }
    Element current = *menuBar;
    for (std::size_t n = 1; n <= path.size(); ++n) {
        cancellation().check(generation);
        std::vector<Element> matches;
        for (Element candidate : candidates(reader, current, n == 1))
            if (reader.string(candidate, "AXTitle") == path[n - 1]) matches.push_back(candidate);
        if (!reader.answeredAll()) throw handsUnanswered(unreadableMenus, reader);
        if (matches.empty())
            throw Failure("target_not_found", "No menu item has exactly title " + std::to_string(n) + " of the path");
        if (matches.size() > 1)
            throw Failure("ambiguous_target", "More than one menu item has exactly title " + std::to_string(n) + " of the path");
        current = matches.front();
    }
    Element item = current;
    handsRefuseForceQuit(acting.desktop(), item);
    HandsReader fresh(acting.desktop(), handsMessagingTimeout, std::nullopt);
    if (fresh.boolean(item, "AXEnabled") == false) throw Failure("target_disabled", "That menu item is disabled");
    handsNotVeskKeyWindows(acting.guard, app);

    std::optional<Rect> frame;
    try {
        frame = axBounds(acting.desktop(), handsWindow(acting.desktop(), app, std::nullopt, std::nullopt).first);
    } catch (const Failure&) {
        // No window to glide to: the pointer steps aside.
    }
    handsArrive(acting, frame, app, generation);
    cancellation().check(generation);
    if (auto error = handsPerform(acting.desktop(), item, "AXPress"); error != platform::desktop::AXError::success)
        throw handsEffectFailure("the menu item", error);
    HandsReader after(acting.desktop(), handsMessagingTimeout, std::nullopt);
    return {{"ok", true}, {"target", {{"role", after.string(item, "AXRole").value_or("AXMenuItem")}, {"label", path.back()}}}};
}

} // namespace hands

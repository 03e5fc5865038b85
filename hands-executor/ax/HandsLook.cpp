#include "hands-executor/ax/HandsLook.h"

#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsEffect.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/TabGuard.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/ax/WindowGuards.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/desktop/AXError.h"

namespace hands {

using platform::Json;
using platform::desktop::Element;
using platform::desktop::AXError::cannotComplete;
using platform::desktop::AXError::success;

namespace {

const std::vector<std::string_view> lookKeys = {"op", "app", "window", "windowIndex", "snapshotId", "from", "options"};

void dismiss(platform::desktop::Desktop& desktop, const std::optional<Element>& menu) {
    if (menu) handsPerform(desktop, *menu, "AXCancel");
    desktop.time().wait(0.05);
}

// The window of a kept look, checked against the title the request gives.
std::pair<Element, std::string> keptWindow(OwnWindowGuard& guard, HandsLooks& looks, const std::string& snapshotId,
                                           const HandsApp& app, const std::optional<std::string>& title) {
    std::shared_ptr<HandsSnapshot> kept;
    for (auto look = looks.snapshots.rbegin(); look != looks.snapshots.rend(); ++look)
        if ((*look)->id == snapshotId && (*look)->app.pid == app.pid) {
            kept = *look;
            break;
        }
    if (!kept) throw Failure("stale_target", "The look that snapshotId names is gone; look again");
    if (handsGone(guard.desktop, kept->window)) throw Failure("window_not_found", "The window that look read is gone");
    HandsReader reader(guard.desktop, handsMessagingTimeout, std::nullopt);
    std::string current = reader.string(kept->window, "AXTitle").value_or("");
    if (!reader.answeredAll()) throw handsUnanswered("its window title could not be read", reader);
    if (title && *title != kept->windowTitle && *title != current)
        throw invalid("window does not match the title of the window that snapshotId's look read");
    handsTouch(looks, kept);
    return {kept->window, current};
}

// Whether the look's popups must not be pressed: they belong to the assistant itself
// or to a page of its web app, and pressing one would open its menu in front of the
// person. The browser's window is read once, without waiting for it.
class PopupRefusal {
public:
    PopupRefusal(OwnWindowGuard& guard, const HandsSnapshot& look) : guard_(guard), look_(look) {}

    bool refuses(Element popup) {
        if (veskOwnApp(guard_, look_.app.pid, look_.app.bundleId)) return true;
        if (!veskTabBrowser(look_.app.bundleId) || guard_.veskOrigins.empty()) return false;
        if (!windowChecked_) {
            windowChecked_ = true;
            for (const auto& address : browserRead(guard_, look_.window, veskTabFirefox(look_.app.bundleId)).addresses)
                if (namesVeskOrigin(guard_, address)) windowShowsVesk_ = true;
        }
        return windowShowsVesk_ || elementInVeskPage(guard_, popup);
    }

private:
    OwnWindowGuard& guard_;
    const HandsSnapshot& look_;
    bool windowChecked_ = false;
    bool windowShowsVesk_ = false;
};

} // namespace

std::pair<std::optional<std::string>, std::optional<std::int64_t>> handsWindowReference(const Json& params) {
    std::optional<std::string> title;
    std::optional<std::int64_t> index;
    if (auto* window = member(params, "window")) title = string(window, "window", true);
    if (auto* windowIndex = member(params, "windowIndex")) {
        index = integer(windowIndex, "windowIndex", 0, 2147483647);
        if (!title) throw invalid("windowIndex names one of the windows titled exactly window");
    }
    return {title, index};
}

Json handsLook(const Json& params, std::int64_t generation, OwnWindowGuard& guard, HandsLooks& looks) {
    fields(params, lookKeys);
    auto [title, index] = handsWindowReference(params);
    std::optional<std::string> snapshotId;
    if (auto* value = member(params, "snapshotId")) {
        snapshotId = string(value, "snapshotId", false);
        if (index) throw invalid("windowIndex cannot be combined with snapshotId");
    }
    std::int64_t from = 0;
    if (auto* value = member(params, "from")) from = integer(value, "from", 0, 2147483647);
    bool readOptions = boolean(member(params, "options"), "options", true);
    requireAccessibility();
    HandsApp app = handsApp(guard.desktop, member(params, "app"));
    auto [window, windowTitle] =
        snapshotId ? keptWindow(guard, looks, *snapshotId, app, title) : handsWindow(guard.desktop, app, title, index);
    auto look = handsWalk(guard.desktop, app, window, windowTitle, generation);
    handsRemember(looks, look);
    return handsLookResult(guard, looks, *look, from, readOptions, generation);
}

Json handsLookResult(OwnWindowGuard& guard, HandsLooks& looks, const HandsSnapshot& look, std::int64_t from, bool readOptions,
                     std::int64_t generation) {
    std::size_t count = look.nodes.size();
    std::size_t start = std::min(static_cast<std::size_t>(from), count);
    std::size_t end = std::min(count, start + static_cast<std::size_t>(handsLookPage));
    double pageStart = handsUptimeMs(guard.desktop);
    PopupRefusal refusal(guard, look);
    Json elements = Json::array();
    Json unread = Json::array();
    for (std::size_t i = start; i < end; ++i) {
        const HandsNode& node = *look.nodes[i];
        std::optional<std::vector<std::string>> options;
        if (node.role == "AXPopUpButton" && node.enabled) {
            std::optional<HandsOptionKey> key;
            if (!node.label.empty()) {
                key = HandsOptionKey{look.app.pid, look.app.bundleId, look.window, node.label};
                if (auto cached = looks.optionCache.find(*key); cached != looks.optionCache.end()) options = cached->second;
            }
            if (!options && readOptions && !look.stalled && handsUptimeMs(guard.desktop) - pageStart < handsOptionBudgetMs &&
                !refusal.refuses(node.element)) {
                options = handsReadOptions(guard.desktop, node.element, generation);
                if (options && key) looks.optionCache[*key] = *options;
            }
            if (!options) unread.push_back(node.id);
        }
        elements.push_back(handsNodeJSON(node, options));
    }
    Json window = {{"title", look.windowTitle}};
    if (look.windowFrame) window["frame"] = rectangle(*look.windowFrame);
    return {{"snapshotId", look.id},
            {"app", look.app.json()},
            {"window", window},
            {"elements", elements},
            {"truncated", look.truncated},
            {"more", static_cast<std::int64_t>(count - start - (end - start))},
            {"optionsUnread", unread}};
}

Json handsNodeJSON(const HandsNode& node, const std::optional<std::vector<std::string>>& options) {
    // Member by member: a large page is answered within a few milliseconds.
    Json json = Json::object();
    json["id"] = node.id;
    json["role"] = node.role;
    json["label"] = node.label;
    json["enabled"] = node.enabled;
    json["depth"] = node.depth;
    if (node.value) json["value"] = node.value->json();
    if (node.frame) json["frame"] = rectangle(*node.frame);
    if (node.secure) json["secure"] = true;
    if (options) json["options"] = *options;
    return json;
}

std::optional<std::vector<std::string>> handsReadOptions(platform::desktop::Desktop& desktop, Element popup,
                                                         std::int64_t generation) {
    auto pressed = handsPerform(desktop, popup, "AXPress");
    if (pressed != success && pressed != cannotComplete) return std::nullopt;
    double deadline = handsUptimeMs(desktop) + handsOptionOpenWaitMs;
    std::optional<Element> menu;
    while (handsUptimeMs(desktop) < deadline) {
        if (cancellation().current() != generation) {
            dismiss(desktop, menu);
            throw Failure::cancelled();
        }
        HandsReader reader(desktop, handsMessagingTimeout, deadline);
        for (auto child : reader.children(popup))
            if (reader.string(child, "AXRole") == "AXMenu") {
                menu = child;
                break;
            }
        if (menu) {
            std::vector<std::string> titles;
            for (auto item : reader.children(*menu))
                if (auto title = reader.string(item, "AXTitle"); title && !title->empty()) titles.push_back(*title);
            if (!titles.empty()) {
                bool whole = reader.answeredAll();
                dismiss(desktop, menu);
                if (!whole) return std::nullopt;
                return titles;
            }
        }
        desktop.time().wait(0.02);
    }
    dismiss(desktop, menu);
    return std::nullopt;
}

} // namespace hands

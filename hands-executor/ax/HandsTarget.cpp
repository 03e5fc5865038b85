#include "hands-executor/ax/HandsTarget.h"

#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsLabels.h"
#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/protocol/Readers.h"

namespace hands {

using platform::Json;

namespace {

std::optional<std::string> optionalString(const Json& object, const char* key, bool empty) {
    if (const Json* value = member(object, key)) return string(value, key, empty);
    return std::nullopt;
}

std::shared_ptr<HandsSnapshot> keptLook(const HandsLooks& looks, const std::string& snapshotId, std::int32_t pid) {
    for (auto look = looks.snapshots.rbegin(); look != looks.snapshots.rend(); ++look)
        if ((*look)->id == snapshotId && (*look)->app.pid == pid) return *look;
    return nullptr;
}

// Walks the window into a new look and keeps it, so its ids can be used at once.
std::shared_ptr<HandsSnapshot> keptWalk(HandsActing& acting, const HandsApp& app, Element window, const std::string& title,
                                        std::int64_t generation) {
    auto look = handsWalk(acting.desktop(), app, window, title, generation);
    handsRemember(acting.looks, look);
    return look;
}

// Whether the node still is what the look recorded.
bool unchanged(HandsActing& acting, const HandsNode& node, const std::optional<std::string>& role) {
    HandsReader reader(acting.desktop(), handsMessagingTimeout, std::nullopt);
    if (reader.string(node.element, "AXRole") != node.role) return false;
    if (handsCurrentLabel(reader, node.element, node.role) != node.label) return false;
    return !role || *role == node.role;
}

HandsResolved byLabel(HandsActing& acting, const HandsApp& app, Element window, const std::string& title,
                      const std::string& label, const std::optional<std::string>& role, std::int64_t generation) {
    auto look = handsWalk(acting.desktop(), app, window, title, generation);
    std::vector<std::shared_ptr<HandsNode>> matches;
    for (const auto& node : look->nodes) {
        if (node->label != label) continue;
        if (role ? node->role == *role : node->role != "AXStaticText") matches.push_back(node);
    }
    if (matches.size() == 1 && !look->truncated) return {matches.front(), look};
    handsRemember(acting.looks, look);
    if (matches.empty())
        throw handsFailure(acting, "target_not_found",
                           look->truncated ? "No element has exactly that label in the part of the window one walk read; "
                                             "here is that look"
                                           : "No element has exactly that label; here is a fresh look",
                           *look, std::nullopt, generation);
    std::vector<std::string> candidates;
    for (const auto& node : matches) candidates.push_back(node->id);
    if (matches.size() == 1)
        throw handsFailure(acting, "ambiguous_target",
                           look->unanswered ? "Part of that window did not answer when it was read, so the label cannot be "
                                              "shown to be unique; act by the candidate id"
                                            : "That window is bigger than one walk reads, so the label cannot be shown to be "
                                              "unique; act by the candidate id",
                           *look, candidates, generation);
    throw handsFailure(acting, "ambiguous_target",
                       "More than one element has exactly that label; act by one of the candidate ids", *look, candidates,
                       generation);
}

} // namespace

std::string handsCurrentLabel(HandsReader& reader, Element element, const std::string& role) {
    if (role == "AXRow") return handsRowLabel(reader, reader.children(element));
    return handsLabel(reader, element, role);
}

Failure handsFailure(HandsActing& acting, const std::string& code, const std::string& message, const HandsSnapshot& look,
                     const std::optional<std::vector<std::string>>& candidates, std::int64_t generation) {
    Json detail = {{"look", handsLookResult(acting.guard, acting.looks, look, 0, false, generation)}};
    if (candidates) detail["candidates"] = *candidates;
    return Failure(code, message, std::nullopt, detail);
}

Json handsTargetJSON(const std::string& role, const std::string& label, const std::optional<Rect>& frame) {
    Json target = {{"role", role}, {"label", label}};
    if (frame) target["frame"] = rectangle(*frame);
    return target;
}

HandsResolved handsTarget(HandsActing& acting, const HandsApp& app, const Json& params, const Json& action,
                          std::int64_t generation, const std::shared_ptr<HandsSnapshot>& within) {
    auto id = optionalString(action, "id", false);
    auto label = optionalString(action, "label", false);
    auto role = optionalString(action, "role", false);
    auto window = optionalString(params, "window", true);
    auto snapshotId = optionalString(params, "snapshotId", false);
    if (id.has_value() == label.has_value()) throw invalid("action takes exactly one of id or label");
    if (id && !snapshotId) throw invalid("An element id needs the snapshotId of the look that printed it");

    if (!snapshotId) {
        if (within) {
            if (handsGone(acting.desktop(), within->window))
                throw Failure("stale_target", "The window this act was aimed at is gone; nothing was done, look again");
            return byLabel(acting, app, within->window, within->windowTitle, *label, role, generation);
        }
        auto [element, title] = handsWindow(acting.desktop(), app, window, std::nullopt);
        return byLabel(acting, app, element, title, *label, role, generation);
    }

    auto look = keptLook(acting.looks, *snapshotId, app.pid);
    if (!look) {
        if (!window) throw Failure("stale_target", "The look that snapshotId names is gone; nothing was done, look again");
        auto [element, title] = handsWindow(acting.desktop(), app, window, std::nullopt);
        auto fresh = keptWalk(acting, app, element, title, generation);
        throw handsFailure(acting, "stale_target",
                           "The look that snapshotId names is gone; nothing was done, here is a fresh look of that window",
                           *fresh, std::nullopt, generation);
    }
    if (window && *window != look->windowTitle) {
        HandsReader reader(acting.desktop(), handsMessagingTimeout, std::nullopt);
        auto current = reader.string(look->window, "AXTitle");
        if (!reader.answeredAll() || current != *window)
            throw invalid("window does not match the title of the window that snapshotId's look read; nothing was done");
    }
    if (handsGone(acting.desktop(), look->window))
        throw Failure("window_not_found", "The window that look read is gone; nothing was done");
    handsTouch(acting.looks, look);
    if (label) return byLabel(acting, app, look->window, look->windowTitle, *label, role, generation);

    auto found = look->byId.find(*id);
    if (found != look->byId.end() && unchanged(acting, *found->second, role)) return {found->second, look};
    auto fresh = keptWalk(acting, app, look->window, look->windowTitle, generation);
    throw handsFailure(acting, "stale_target", "That element changed since the look that printed it; here is a fresh look",
                       *fresh, std::nullopt, generation);
}

} // namespace hands

#include "hands-executor/ax/HandsWalk.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsLabels.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/KeyedHash.h"
#include "platform/core/Uuid.h"
#include "platform/desktop/AXError.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

namespace hands {

using platform::desktop::Element;
using platform::desktop::ElementHash;

HandsSnapshot::HandsSnapshot(platform::desktop::Desktop& desktop, HandsApp app, Element window, std::string windowTitle)
    : id(platform::makeUuid()), app(std::move(app)), window(window), windowTitle(std::move(windowTitle)),
      windowFrame(axBounds(desktop, window)) {}

namespace {

// Reads one element of a recorded role into a node, or none when it is not recorded.
std::optional<HandsNode> readNode(HandsReader& reader, Element element, const std::string& role,
                                  const std::vector<Element>& children, int depth) {
    HandsNode node;
    node.element = element;
    node.role = role;
    node.depth = depth;
    node.secure = reader.secure(element);
    node.label = handsLabel(reader, element, role);
    if (role == "AXRow") {
        node.label = handsRowLabel(reader, children);
        if (auto selected = reader.boolean(element, "AXSelected")) node.value = AXScalar::boolean(*selected);
    } else if (role != "AXStaticText" && !node.secure) {
        node.value = handsScalar(reader.value(element, "AXValue"));
    }
    if (role == "AXStaticText" && node.label.empty()) return std::nullopt;
    node.enabled = reader.boolean(element, "AXEnabled").value_or(true);
    node.frame = reader.frame(element);
    return node;
}

} // namespace

std::shared_ptr<HandsSnapshot> handsWalk(platform::desktop::Desktop& desktop, const HandsApp& app, Element window,
                                         const std::string& windowTitle, std::int64_t generation) {
    auto look = std::make_shared<HandsSnapshot>(desktop, app, window, windowTitle);
    double start = handsUptimeMs(desktop);
    HandsReader reader(desktop, handsMessagingTimeout, start + handsWalkBudgetMs);
    std::vector<std::pair<Element, int>> stack = {{window, 0}};
    std::unordered_set<Element, ElementHash> visited;
    while (!stack.empty()) {
        auto [element, depth] = stack.back();
        stack.pop_back();
        cancellation().check(generation);
        if (look->nodes.size() >= static_cast<std::size_t>(handsWalkCap) || handsUptimeMs(desktop) - start >= handsWalkBudgetMs) {
            look->truncated = true;
            break;
        }
        if (!visited.insert(element).second) continue;
        std::string role = reader.string(element, "AXRole").value_or("");
        if (handsSkipRoles().count(role)) continue;
        auto answered = reader.answeredChildren(element);
        if (!answered) look->truncated = true;
        std::vector<Element> children = answered.value_or(std::vector<Element>{});
        if (handsRoles().count(role)) {
            auto node = readNode(reader, element, role, children, depth);
            if (reader.cut) {
                look->truncated = true;
                break;
            }
            if (node) {
                node->id = std::string("e").append(std::to_string(look->nodes.size() + 1));
                auto kept = std::make_shared<HandsNode>(std::move(*node));
                look->nodes.push_back(kept);
                look->byId.emplace(kept->id, kept);
                if (role == "AXRow") continue;
            }
        }
        if (reader.cut) {
            look->truncated = true;
            break;
        }
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack.emplace_back(*child, depth + 1);
    }
    if (reader.timedOut) look->truncated = look->stalled = true;
    if (reader.unanswered) look->truncated = look->unanswered = true;
    if (reader.cut) look->truncated = true;
    return look;
}

bool handsGone(platform::desktop::Desktop& desktop, Element element) {
    auto accessibility = desktop.accessibility();
    accessibility.setMessagingTimeout(element, handsMessagingTimeout);
    return accessibility.copyAttribute(element, "AXRole").result == platform::desktop::AXError::invalidElement;
}

std::size_t HandsOptionKeyHash::operator()(const HandsOptionKey& key) const {
    // Labels and bundle ids come from other applications: hashed under the process key.
    std::size_t hash = platform::KeyedHash()(key.pid);
    auto mix = [&hash](std::size_t more) { hash ^= more + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(platform::keyedHash(key.bundleId.value_or("")));
    mix(ElementHash()(key.window));
    mix(platform::keyedHash(key.label));
    return hash;
}

void handsRemember(HandsLooks& looks, std::shared_ptr<HandsSnapshot> look) {
    looks.snapshots.push_back(std::move(look));
    while (looks.snapshots.size() > static_cast<std::size_t>(handsSnapshotsKept)) looks.snapshots.pop_front();
}

void handsTouch(HandsLooks& looks, const std::shared_ptr<HandsSnapshot>& look) {
    auto found = std::find(looks.snapshots.rbegin(), looks.snapshots.rend(), look);
    if (found == looks.snapshots.rend()) return;
    looks.snapshots.erase(std::next(found).base());
    looks.snapshots.push_back(look);
}

void handsForget(HandsLooks& looks) {
    looks.snapshots.clear();
    looks.optionCache.clear();
}

} // namespace hands

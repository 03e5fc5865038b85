#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/ax/HandsApp.h"
#include "hands-executor/protocol/Geometry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hands {

// One recorded element of a look.
struct HandsNode {
    std::string id; // "e1", "e2", ... in walk order
    platform::desktop::Element element;
    std::string role;
    std::string label;
    std::optional<AXScalar> value;
    bool enabled = true;
    std::optional<Rect> frame;
    int depth = 0;
    bool secure = false;
};

// One look at one window: its recorded elements and whether the walk read it whole.
struct HandsSnapshot {
    HandsSnapshot(platform::desktop::Desktop& desktop, HandsApp app, platform::desktop::Element window, std::string windowTitle);

    const std::string id; // the "snapshotId"
    const HandsApp app;
    const platform::desktop::Element window;
    const std::string windowTitle;
    const std::optional<Rect> windowFrame;
    std::vector<std::shared_ptr<HandsNode>> nodes;
    std::unordered_map<std::string, std::shared_ptr<HandsNode>> byId;
    bool truncated = false;
    bool stalled = false;
    bool unanswered = false;
};

// Reads a window's tree depth first into a new look, bounded by the element cap, the
// walk budget and the messaging time-out. Fails only as cancelled.
std::shared_ptr<HandsSnapshot> handsWalk(platform::desktop::Desktop& desktop, const HandsApp& app,
                                         platform::desktop::Element window, const std::string& windowTitle,
                                         std::int64_t generation);

// Whether the element no longer exists; an app that merely does not answer is not gone.
bool handsGone(platform::desktop::Desktop& desktop, platform::desktop::Element element);

// The popup choices already read, by app, bundle id, window and popup label.
struct HandsOptionKey {
    std::int32_t pid = 0;
    std::optional<std::string> bundleId;
    platform::desktop::Element window;
    std::string label;
    bool operator==(const HandsOptionKey&) const = default;
};

struct HandsOptionKeyHash {
    std::size_t operator()(const HandsOptionKey& key) const;
};

// The kept looks, oldest first, and the popup choices read so far; both live until a
// "cancel". Used only on the work queue.
struct HandsLooks {
    std::deque<std::shared_ptr<HandsSnapshot>> snapshots;
    std::unordered_map<HandsOptionKey, std::vector<std::string>, HandsOptionKeyHash> optionCache;
};

// Keeps the look as the newest, dropping the oldest beyond the kept count.
void handsRemember(HandsLooks& looks, std::shared_ptr<HandsSnapshot> look);
// Makes a kept look the newest; a look no longer kept stays dropped.
void handsTouch(HandsLooks& looks, const std::shared_ptr<HandsSnapshot>& look);
// Forgets every kept look and every choice read.
void handsForget(HandsLooks& looks);

} // namespace hands

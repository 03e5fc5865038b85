// Submits painted as queued bubbles until the host lists or answers them.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"
#include "platform/core/Text.h"

namespace notch {

bool Surface::paintQueuedSubmitLocally(const std::string& id, const std::string& text) {
    if (runMode == RunMode::snapshot && !clocks_.filmTurnQueue) return false;
    std::string trimmed(platform::trimWhitespaceAndNewlines(text));
    bool busy = snapshot_.state == SurfaceState::thinking || snapshot_.state == SurfaceState::reply;
    if (id.empty() || trimmed.empty() || !busy) return false;
    dropLocalQueued(id, false);
    LocalQueued entry{id, std::move(trimmed), false, std::nullopt};
    entry.expiry = loop_.postAfter(localQueuedLife, weakly([id](Surface& s) { s.dropLocalQueued(id, true); }));
    localQueue_.localQueued.push_back(std::move(entry));
    invalidateEffectivePayload();
    return true;
}

void Surface::dropLocalQueued(const std::string& id, bool repaint) {
    auto& queued = localQueue_.localQueued;
    auto found = std::find_if(queued.begin(), queued.end(), [&id](const LocalQueued& entry) { return entry.id == id; });
    if (found == queued.end()) return;
    if (found->expiry) loop_.cancel(*found->expiry);
    queued.erase(found);
    invalidateEffectivePayload();
    if (!repaint) return;
    relayout(!tokens_.reducedMotion, false, snapshot_.state, true, false);
    rebuildControls();
}

void Surface::noteLocalQueuedAnswered(const std::string& id) {
    auto& queued = localQueue_.localQueued;
    auto found = std::find_if(queued.begin(), queued.end(), [&id](const LocalQueued& entry) { return entry.id == id; });
    if (found != queued.end()) found->answered = true;
}

bool Surface::localQueuedSurvives(const std::string& id, bool answered, const std::set<std::string>& pushedIds) {
    return !answered && pushedIds.count(id) == 0;
}

void Surface::reconcileLocalQueued(const platform::Json& viewPayload) {
    if (localQueue_.localQueued.empty()) return;
    std::set<std::string> pushedIds;
    const auto* queued = viewPayload.is_object() && viewPayload.contains("queued") ? &viewPayload["queued"] : nullptr;
    if (queued && queued->is_array()) {
        for (const auto& item : *queued) {
            if (item.is_object() && item.contains("id") && item["id"].is_string())
                pushedIds.insert(item["id"].get<std::string>());
        }
    }
    std::vector<LocalQueued> kept;
    for (auto& entry : localQueue_.localQueued) {
        if (localQueuedSurvives(entry.id, entry.answered, pushedIds)) {
            kept.push_back(std::move(entry));
        } else if (entry.expiry) {
            loop_.cancel(*entry.expiry);
        }
    }
    localQueue_.localQueued = std::move(kept);
    invalidateEffectivePayload();
}

void Surface::clearLocalQueued() {
    for (const auto& entry : localQueue_.localQueued) {
        if (entry.expiry) loop_.cancel(*entry.expiry);
    }
    localQueue_.localQueued.clear();
    invalidateEffectivePayload();
}

} // namespace notch

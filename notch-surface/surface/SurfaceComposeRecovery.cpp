// The compose recovery: text that Escape took from the field or that a queued
// submit lost comes back with Command-Z, newest first. Queued submits are
// watched until the host acknowledges them; one it never names gives its text
// back, and a late acknowledgement takes that text out again.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"
#include "platform/core/Uuid.h"

#include <algorithm>

namespace notch {

namespace {

// "nq-" and the first three groups and two digits of the fourth of a UUID.
constexpr std::size_t queuedSubmitIdUuidChars = 21;

} // namespace

void Surface::pushComposeRecovery(const std::string& text, const std::string& queuedSubmitId) {
    if (text.empty()) return;
    auto& k = keyFocus_;
    if (!k.composeRecovery.empty()) {
        k.composeRecoveryBacklog.push_back({std::move(k.composeRecovery), std::move(k.composeRecoveryQueuedSubmitId)});
    }
    k.composeRecovery = text;
    k.composeRecoveryQueuedSubmitId = queuedSubmitId;
    ++k.composeRecoverySerial;
}

void Surface::replaceComposeRecovery(const std::string& text, const std::string& queuedSubmitId) {
    // A lost submit or an expired typed line comes in front, but never at the
    // cost of what the user put aside earlier: the older texts stay behind it.
    pushComposeRecovery(text, queuedSubmitId);
}

void Surface::clearComposeRecovery() {
    auto& k = keyFocus_;
    if (k.composeRecovery.empty() && k.composeRecoveryBacklog.empty()) return;
    k.composeRecovery.clear();
    k.composeRecoveryQueuedSubmitId.clear();
    k.composeRecoveryBacklog.clear();
    ++k.composeRecoverySerial;
}

void Surface::promoteNextComposeRecovery() {
    auto& k = keyFocus_;
    if (k.composeRecoveryBacklog.empty()) {
        k.composeRecovery.clear();
        k.composeRecoveryQueuedSubmitId.clear();
        return;
    }
    auto next = std::move(k.composeRecoveryBacklog.back());
    k.composeRecoveryBacklog.pop_back();
    k.composeRecovery = std::move(next.text);
    k.composeRecoveryQueuedSubmitId = std::move(next.queuedSubmitId);
}

void Surface::recoverQueuedSubmit(const std::string& text, const std::string& submittedId, std::int64_t submittedAt) {
    if (text.empty()) return;
    auto& k = keyFocus_;
    // Something newer went into the recovery after the submit: that comes back
    // first, the lost line right after it.
    if (!k.composeRecovery.empty() && k.composeRecoverySerial != submittedAt) {
        k.composeRecoveryBacklog.push_back({text, submittedId});
        ++k.composeRecoverySerial;
        return;
    }
    replaceComposeRecovery(text, submittedId);
}

std::string Surface::nextQueuedSubmitId() { return "nq-" + platform::makeUuid().substr(0, queuedSubmitIdUuidChars); }

void Surface::armQueuedSubmitRecovery(const std::string& id, const std::string& text, std::int64_t submittedAt) {
    if (id.empty() || text.empty()) return;
    auto& pending = keyFocus_.pendingQueuedSubmits;
    auto same = std::find_if(pending.begin(), pending.end(), [&id](const PendingQueuedSubmit& p) { return p.id == id; });
    if (same != pending.end()) {
        if (same->work) loop_.cancel(*same->work);
        pending.erase(same);
    }
    PendingQueuedSubmit entry{id, text, submittedAt, std::nullopt};
    entry.work = loop_.postAfter(queuedSubmitAckTimeout, weakly([id](Surface& s) { s.expireQueuedSubmitRecovery(id); }));
    pending.push_back(std::move(entry));
}

void Surface::expireQueuedSubmitRecovery(const std::string& id) {
    auto& pending = keyFocus_.pendingQueuedSubmits;
    auto found = std::find_if(pending.begin(), pending.end(), [&id](const PendingQueuedSubmit& p) { return p.id == id; });
    if (found == pending.end()) return;
    PendingQueuedSubmit entry = std::move(*found);
    pending.erase(found);
    // The press answer's expiry may come first; the watch must not fire after it.
    if (entry.work) loop_.cancel(*entry.work);

    dropLocalQueued(id, true);

    auto& answers = press_.pressAnswers;
    answers.erase(std::remove_if(answers.begin(), answers.end(),
                                 [&id](const PressAnswer& a) {
                                     return a.kind == PressAnswer::Kind::queuedTypeSubmit && a.submittedId == id;
                                 }),
                  answers.end());
    invalidateEffectivePayload();
    if (answers.empty()) {
        if (press_.pressAnswerWork) loop_.cancel(*press_.pressAnswerWork);
        press_.pressAnswerWork.reset();
        press_.pressRestore.reset();
    }

    recoverQueuedSubmit(entry.text, id, entry.recoverySerial);
}

void Surface::acknowledgeQueuedSubmitIds(const std::set<std::string>& ids) {
    if (ids.empty()) return;
    auto& pending = keyFocus_.pendingQueuedSubmits;
    std::erase_if(pending, [&](const PendingQueuedSubmit& p) {
        if (!ids.count(p.id)) return false;
        if (p.work) loop_.cancel(*p.work);
        return true;
    });
    for (const auto& id : ids) removeQueuedSubmitRecovery(id);
}

void Surface::acknowledgeQueuedSubmitId(const std::string& clientId) {
    if (!clientId.empty()) acknowledgeQueuedSubmitIds({clientId});
}

void Surface::acknowledgeQueuedSubmits(const platform::Json& viewPayload) {
    const auto* queued = objectListOf(memberOf(viewPayload, "queued"));
    if (!queued) return;
    std::set<std::string> ids;
    for (const auto& item : *queued) {
        if (auto id = stringOf(item, "id"); id && !id->empty()) ids.insert(*id);
    }
    acknowledgeQueuedSubmitIds(ids);
}

void Surface::removeQueuedSubmitRecovery(const std::string& id) {
    if (id.empty()) return;
    auto& k = keyFocus_;
    std::erase_if(k.composeRecoveryBacklog, [&id](const ComposeRecoveryEntry& e) { return e.queuedSubmitId == id; });
    if (k.composeRecoveryQueuedSubmitId != id) return;
    promoteNextComposeRecovery();
    ++k.composeRecoverySerial;
}

void Surface::clearPendingQueuedSubmits() {
    for (const auto& p : keyFocus_.pendingQueuedSubmits) {
        if (p.work) loop_.cancel(*p.work);
    }
    keyFocus_.pendingQueuedSubmits.clear();
    clearLocalQueued();
}

bool Surface::composeRecoverEligible(SurfaceState state, bool visible, bool hasCompose, bool draftEmpty, bool hasStash,
                                     bool editingDraft) {
    return !isHoverDrivenState(state) && visible && hasCompose && draftEmpty && hasStash && !editingDraft;
}

} // namespace notch

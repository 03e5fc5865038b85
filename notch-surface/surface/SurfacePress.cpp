// Press answers and locally queued submits: the local paint of a press until
// the host's next view, and the rules that fold it into the payload.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <set>

namespace notch {

namespace {

using Kind = PressAnswer::Kind;

constexpr double nudgedWidthMin = 8;
constexpr double nudgedHeightMin = 1;

// One answer folded into a payload in place; what it cannot find it leaves alone.
void foldAnswer(platform::Json& payload, const PressAnswer& answer) {
    if (!payload.is_object()) return;
    switch (answer.kind) {
    case Kind::send: {
        auto draft = payload.find("draft");
        if (draft != payload.end() && draft->is_object()) (*draft)["busy"] = "send";
        return;
    }
    case Kind::notifDismiss: {
        auto items = payload.find("items");
        if (items == payload.end() || !objectListOf(&*items)) return;
        long long position = answer.index;
        if (!answer.rowKey.empty()) {
            auto found = Surface::notifRowIndex(*items, answer.rowKey);
            if (!found) return;
            position = static_cast<long long>(*found);
        }
        if (position < 0 || position >= static_cast<long long>(items->size())) return;
        items->erase(static_cast<std::size_t>(position));
        return;
    }
    case Kind::clearAll:
        if (objectListOf(memberOf(payload, "items"))) payload["items"] = platform::Json::array();
        return;
    case Kind::dropDismiss:
        if (!flagIn(payload, "dropActions") && LayoutEngine::chipNames(payload).empty()) return;
        payload["chips"] = platform::Json::array();
        payload["dropActions"] = false;
        return;
    default: return;
    }
}

// The keys answers and local lines may add.
constexpr std::size_t keysAddedMax = 5;

// Room for the keys folded in. An object's members hold const keys, so a
// growing object copies every value as it moves, notification rows and all:
// the values are moved once into an object that is already large enough.
void makeRoom(platform::Json& payload) {
    if (!payload.is_object()) return;
    auto& members = payload.get_ref<platform::Json::object_t&>();
    if (members.capacity() >= members.size() + keysAddedMax) return;
    platform::Json::object_t roomy;
    roomy.reserve(members.size() + keysAddedMax);
    for (auto& [key, value] : members) roomy.emplace_back(key, std::move(value));
    members.swap(roomy);
}

// The local lines the host does not list yet, after its own, in place.
void addLocalQueued(platform::Json& payload, const std::vector<std::pair<std::string, std::string>>& lines) {
    if (lines.empty() || !payload.is_object()) return;
    const auto* listed = objectListOf(memberOf(payload, "queued"));
    std::set<std::string> ids;
    if (listed) {
        for (const auto& item : *listed) {
            if (auto id = stringOf(item, "id")) ids.insert(*id);
        }
    }
    platform::Json added = platform::Json::array();
    for (const auto& [id, text] : lines) {
        if (!ids.count(id)) added.push_back({{"id", id}, {"text", text}});
    }
    if (added.empty()) return;
    if (!listed) payload["queued"] = platform::Json::array();
    auto& queued = payload["queued"];
    for (auto& line : added) queued.push_back(std::move(line));
}

} // namespace

// Each fold takes its payload and gives it back changed: the caller decides
// whether the host's payload is copied, since a notification list of hundreds
// of rows costs far more to copy than every answer costs to fold.
platform::Json Surface::pressPayloadStep(platform::Json payload, const PressAnswer& answer) {
    foldAnswer(payload, answer);
    return payload;
}

platform::Json Surface::pressPayload(platform::Json payload, const std::vector<PressAnswer>& answers) {
    for (const auto& answer : answers) foldAnswer(payload, answer);
    return payload;
}

platform::Json Surface::withLocalQueued(platform::Json payload, const std::vector<std::pair<std::string, std::string>>& lines) {
    addLocalQueued(payload, lines);
    return payload;
}

platform::Json Surface::pressedPayload(platform::Json payload) const {
    makeRoom(payload);
    for (const auto& answer : press_.pressAnswers) foldAnswer(payload, answer);
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& entry : localQueue_.localQueued) lines.emplace_back(entry.id, entry.text);
    addLocalQueued(payload, lines);
    if (snapshot_.state == SurfaceState::error && rides_.errorRowKept && payload.is_object()) {
        payload["typeRow"] = true;
        if (rides_.rowMicOffered) payload["mic"] = true;
    }
    return payload;
}

void Surface::answerPress(PressAnswer::Kind kind, int index, const std::string& rowKey, const PressPaint& paint,
                          std::optional<Nudge> nudge, bool restorable, const std::string& submittedText,
                          const std::string& submittedId) {
    // An offline snapshot has no host to answer; only a rolling film shows answers.
    if (runMode == RunMode::snapshot && !clocks_.filmTurnQueue) return;
    if (press_.pressAnswerWork) loop_.cancel(*press_.pressAnswerWork);
    press_.pressAnswerWork.reset();
    if (!restorable) {
        press_.pressRestore.reset();
    } else if (paint.kind == PressPaint::Kind::snapshot && !press_.pressRestore) {
        press_.pressRestore = PressRestore{snapshot_.state, snapshot_.payload, snapshot_.replyText, snapshot_.editingDraft};
    }
    PressAnswer answer{kind, index, rowKey, submittedText, submittedId};
    const bool allRowScoped = std::all_of(press_.pressAnswers.begin(), press_.pressAnswers.end(),
                                          [](const PressAnswer& a) { return PressAnswer::rowScoped(a.kind); });
    if (PressAnswer::rowScoped(kind) && allRowScoped) {
        press_.pressAnswers.push_back(std::move(answer));
    } else {
        press_.pressAnswers = {std::move(answer)};
    }
    invalidateEffectivePayload();
    switch (paint.kind) {
    case PressPaint::Kind::snapshot: applySnapshot(paint.state, paint.payload, false, true); break;
    case PressPaint::Kind::rebuild: rebuildControls(); break;
    case PressPaint::Kind::relayout:
        relayout(!tokens_.reducedMotion, false, snapshot_.state, true, false);
        rebuildControls();
        break;
    case PressPaint::Kind::inPlace: break;
    }
    if (nudge) springNudge(nudge->dw, nudge->dh);
    press_.pressAnswerWork = loop_.postAfter(pressAnswerTimeout, weakly([](Surface& s) {
                                                 s.press_.pressAnswerWork.reset();
                                                 s.clearPressAnswer(true);
                                             }));
}

void Surface::clearPressAnswer(bool restore) {
    if (press_.pressAnswerWork) loop_.cancel(*press_.pressAnswerWork);
    press_.pressAnswerWork.reset();
    auto answers = std::move(press_.pressAnswers);
    press_.pressAnswers.clear();
    invalidateEffectivePayload();
    auto saved = std::move(press_.pressRestore);
    press_.pressRestore.reset();
    if (!restore || answers.empty()) return;
    // A line queued while busy that the host never took goes back to the
    // compose recovery; the payload it was painted over stands as it is.
    auto queued =
        std::find_if(answers.rbegin(), answers.rend(), [](const PressAnswer& a) { return a.kind == Kind::queuedTypeSubmit; });
    if (queued != answers.rend() && !queued->submittedText.empty()) {
        if (!queued->submittedId.empty()) {
            expireQueuedSubmitRecovery(queued->submittedId);
        } else {
            recoverQueuedSubmit(queued->submittedText, "", keyFocus_.composeRecoverySerial);
        }
        return;
    }
    if (saved && saved->state != SurfaceState::listening) {
        platform::Json payload = saved->payload;
        if (!saved->replyText.empty() && payload.is_object()) payload["replyText"] = saved->replyText;
        applySnapshot(saved->state, std::move(payload), false, !tokens_.reducedMotion);
        if (saved->editingDraft != snapshot_.editingDraft) {
            snapshot_.editingDraft = saved->editingDraft;
            relayout(false, false, std::nullopt, false, false);
            rebuildControls();
        }
        return;
    }
    if (std::all_of(answers.begin(), answers.end(), [](const PressAnswer& a) { return a.kind == Kind::notifItem; })) {
        releaseLatchedPresses(*content_);
        return;
    }
    if (std::any_of(answers.begin(), answers.end(), [](const PressAnswer& a) { return a.kind == Kind::typeSubmit; })) {
        // The typed line the host never took is kept, and the reply stops waiting for it.
        if (auto transcript = stringOf(snapshot_.payload, "transcript"); transcript && !transcript->empty()) {
            replaceComposeRecovery(*transcript, "");
        }
        if (snapshot_.payload.is_object()) {
            snapshot_.payload["pending"] = false;
            invalidateEffectivePayload();
        }
    }
    relayout(!tokens_.reducedMotion, false, std::nullopt, false, false);
    rebuildControls();
}

bool Surface::pressAnswered(PressAnswer::Kind kind, int index, const std::string& rowKey) const {
    return std::any_of(press_.pressAnswers.begin(), press_.pressAnswers.end(), [&](const PressAnswer& a) {
        if (a.kind != kind) return false;
        if (!rowKey.empty() && !a.rowKey.empty()) return rowKey == a.rowKey;
        return index < 0 || index == a.index;
    });
}

bool Surface::pressSpentCard() const { return pressAnswered(Kind::notifCard, -1, "") || pressAnswered(Kind::notifLink, -1, ""); }

Surface::Shape Surface::nudgedTarget(const Shape& target, double dw, double dh) {
    Shape out = target;
    out[0] = target[0] - dw / 2;
    out[1] = std::max(target[1] + dw, nudgedWidthMin);
    out[2] = std::max(target[2] + dh, nudgedHeightMin);
    return out;
}

void Surface::springNudge(double dw, double dh) {
    if (tokens_.reducedMotion || snapshot_.state == SurfaceState::dormant) return;
    spring_.target = nudgedTarget(spring_.target, dw, dh);
    startSpring();
}

void Surface::releaseLatchedPresses(platform::View& view) {
    if (auto* button = dynamic_cast<FirstMouseButton*>(&view); button && button->pressLatched) {
        button->pressLatched = false;
        button->setPressHeld(false);
        if (!button->hovered && button->hoverPainted) {
            button->hoverPainted = false;
            if (button->layer()) button->layer()->setBackgroundColor(button->hoverRestGround);
        }
        button->setEnabled(true);
    }
    for (const auto& sub : view.subviews()) releaseLatchedPresses(*sub);
}

} // namespace notch

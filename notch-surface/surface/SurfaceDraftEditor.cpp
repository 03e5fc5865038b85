// The draft editor's side of the surface: Escape, change reports, the cap
// refusal, the blur, the shared "typing" clock and the draft statics.
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

const platform::Json* draftOf(const platform::Json& payload) {
    const auto* draft = memberOf(payload, "draft");
    return draft && draft->is_object() ? draft : nullptr;
}

} // namespace

void Surface::emitTypingIfDue() {
    if (runMode != RunMode::normal) return;
    const double now = loop_.clock().mediaTime();
    if (!typingAllowed(now, composeEditing_.lastTypingEmit)) return;
    composeEditing_.lastTypingEmit = now;
    emitTyped("typing", platform::Json::object());
}

void Surface::draftEditEscaped() {
    const bool wasEditing = snapshot_.editingDraft;
    resetDraftEdit();
    snapshot_.editingDraft = draftOpensEditable(snapshot_.payload);
    if (wasEditing) {
        relayout(false, false, std::nullopt, false, false);
        rebuildControls();
    }
    endKeyIfNeeded();
    // Unlike the compose field's Escape, in every run mode: the self-check reads it back.
    emitTyped("escapeHint", platform::Json::object());
}

void Surface::draftEditTextChanged(DraftEditTextView& view) {
    if (&view != editors_.editField.get()) return;
    emitDraftEditDirty();
    emitTypingIfDue();
}

std::size_t Surface::draftEditCapRoom(std::size_t current, std::size_t replacing, std::size_t inserting) {
    return capRoom(current, replacing, inserting, draftEditCharCap);
}

void Surface::draftEditCapRefused() {
    auto pushed = tokens_.strings.find("draftEditCap");
    showWhisper(WhisperKind::draft, pushed != tokens_.strings.end() ? pushed->second : "20,000 character limit");
    emitLog("draft edit cap refused input at " + std::to_string(draftEditCharCap));
}

void Surface::draftEditorBlurred() {
    if (!window_->allowKey) return;
    // Decided a turn later, once the focus has landed: another field of this
    // window keeps the edit as it is; leaving the window ends it.
    loop_.post(weakly([](Surface& s) {
        if (!s.window_->allowKey || s.window_->isKeyWindow()) return;
        s.draftFocusLeft();
    }));
}

std::optional<std::string> Surface::draftBusyKind(const platform::Json& payload) {
    const auto* draft = draftOf(payload);
    if (!draft) return std::nullopt;
    auto busy = stringOf(*draft, "busy");
    if (busy && (*busy == "send" || *busy == "save")) return busy;
    return std::nullopt;
}

std::string Surface::draftEditKeyFor(const std::string& turnId, const platform::Json& payload) {
    const auto* draft = draftOf(payload);
    if (!draft) return {};
    std::int64_t revision = 0;
    if (auto number = numberOf(*draft, "revision")) {
        // A revision beyond the integers is pinned to their ends rather than wrapped.
        constexpr double most = 9.2e18;
        revision = static_cast<std::int64_t>(std::clamp(std::trunc(*number), -most, most));
    }
    return turnId + '\x01' + std::to_string(revision);
}

std::string Surface::draftPrefill(const platform::Json& payload, const std::string& replyText) {
    const auto* draft = draftOf(payload);
    if (draft) {
        if (auto body = stringOf(*draft, "body")) return *body;
        if (auto text = stringOf(*draft, "text")) return *text;
    }
    return replyText;
}

} // namespace notch

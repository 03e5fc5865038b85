// The unsent draft the host keeps for each conversation: published as it
// changes, put back when the host restores or prefills it, emptied after a
// submit or an escape, and carried across every rebuild of the controls.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"
#include "platform/core/Utf8.h"

#include <algorithm>

namespace notch {

platform::Json Surface::composeDraftChangedPayload(const std::string& sessionId, const std::string& text, std::int64_t epoch) {
    return {{"sessionId", sessionId}, {"text", text}, {"epoch", epoch}};
}

std::optional<std::int64_t> Surface::composeDraftEpoch() const {
    std::optional<std::int64_t> epoch = compose_.composeDraftRestoreEpoch;
    if (gate_.epoch) epoch = std::max(epoch.value_or(*gate_.epoch), *gate_.epoch);
    return epoch;
}

void Surface::publishComposeDraftIfChanged(bool force) {
    auto& c = compose_;
    // Before the host has named the conversation there is nowhere to keep a draft.
    if (!c.composeDraftSessionId || c.composeDraftSessionId->empty()) return;
    const auto epoch = composeDraftEpoch();
    if (!epoch) return;
    if (!force && c.lastPublishedComposeDraft == c.composeDraft) return;
    c.lastPublishedComposeDraft = c.composeDraft;
    if (runMode != RunMode::normal) return;
    platform::Json event = composeDraftChangedPayload(*c.composeDraftSessionId, c.composeDraft, *epoch);
    if (c.composeDraftRestoredSubmissionId) event["restoredSubmissionId"] = *c.composeDraftRestoredSubmissionId;
    emitTyped("composeDraftChanged", event);
}

void Surface::updateComposeDraftFromUser(const std::string& text, bool explicitClear) {
    auto& c = compose_;
    if (text == c.composeDraft && !explicitClear) return;
    c.composeDraft = text;
    c.composeDraftLocallyChanged = true;
    publishComposeDraftIfChanged(false);
}

bool Surface::restorePersistedComposeDraft(const std::string& sessionId, const std::string& text, std::int64_t epoch) {
    auto& c = compose_;
    if (gate_.epoch && *gate_.epoch > epoch) return false;
    if (c.composeDraftRestoreEpoch && *c.composeDraftRestoreEpoch > epoch) return false;
    captureCompose();
    const bool hadSession = c.composeDraftSessionId.has_value();
    const bool sameSession = hadSession && *c.composeDraftSessionId == sessionId;
    c.composeDraftSessionId = sessionId;
    c.composeDraftRestoreEpoch = epoch;
    if (hadSession && !sameSession) {
        // Another conversation: nothing of the last one may leak into it.
        dictationAccountChanged();
        c.composeDraftRestoredSubmissionId.reset();
        clearPressAnswer(false);
        clearPendingQueuedSubmits();
        clearComposeRecovery();
        if (ComposeTextView* field = composeField()) field->clearTextAndUndoForComposeReset();
        c.composeDraftLocallyChanged = false;
        c.lastPublishedComposeDraft.reset();
    } else if (c.composeDraftLocallyChanged) {
        // The user's own edits win over what the host kept; a first session hears them once more.
        if (!hadSession) c.lastPublishedComposeDraft.reset();
        publishComposeDraftIfChanged(false);
        return false;
    }
    // Text the user already owned comes back whole: the field's cap is for typing.
    c.composeDraft = text;
    c.lastPublishedComposeDraft = c.composeDraft;
    showComposeDraftInField();
    return true;
}

bool Surface::composePrefillAccepted(const std::string& current, const std::string& incoming) {
    return !incoming.empty() && current.empty();
}

bool Surface::applyComposePrefill(const std::string& text, const std::optional<std::string>& restoredSubmissionId) {
    auto& c = compose_;
    // A prefill never overwrites a draft.
    if (!composePrefillAccepted(c.composeDraft, text)) return false;
    c.composeDraftRestoredSubmissionId = restoredSubmissionId;
    // The words were the user's before the host handed them back: the cap on
    // typing does not cut them.
    if (text != c.composeDraft) {
        c.composeDraft = text;
        c.composeDraftLocallyChanged = true;
        publishComposeDraftIfChanged(false);
    }
    showComposeDraftInField();
    return true;
}

void Surface::showComposeDraftInField() {
    composeEditing_.composeSel = {platform::utf16Length(compose_.composeDraft), 0};
    if (ComposeTextView* field = composeField()) {
        field->setString(compose_.composeDraft);
        field->setSelectedRange(composeEditing_.composeSel);
        field->syncPlaceholderVisibility();
        field->setNeedsDisplay(true);
    }
    emitComposeState();
    // The offline modes count the rows at once; elsewhere the count waits for the next turn.
    if (hasNextRunLoopTurn()) {
        syncComposeRows();
    } else {
        performComposeRowSync();
    }
}

void Surface::clearCompose() {
    auto& c = compose_;
    const int rowsBefore = c.composeRows;
    c.composeDraftRestoredSubmissionId.reset();
    // An emptied draft is news to the host too.
    updateComposeDraftFromUser("", true);
    composeEditing_.composeSel = {0, 0};
    c.composeRows = 1;
    if (ComposeTextView* field = composeField()) {
        field->clearTextAndUndoForComposeReset();
        field->syncPlaceholderVisibility();
        field->setNeedsDisplay(true);
    }
    emitComposeState();
    if (rowsBefore == 1) return;
    syncComposePayload();
    onNextRunLoopTurn(weakly([](Surface& s) {
        if (s.rides_.laidOutComposeRows != s.compose_.composeRows) s.resizeComposeRow();
    }));
}

void Surface::settleFocusAfterSubmit(bool keep) {
    if (keep && compose_.composeFocused && composeField()) {
        // The field keeps focus for the next line, but the hold lapses if it is never used.
        composeEditing_.composeAutoFocusedUntouched = true;
        armComposeHoldTimeout();
        return;
    }
    endKeyIfNeeded();
}

void Surface::restoreCompose() {
    ComposeTextView* field = composeField();
    if (!field) return;
    // An input method at work owns the text, the selection and the focus.
    if (field->hasMarkedText()) {
        field->syncPlaceholderVisibility();
        return;
    }
    if (field->string() != compose_.composeDraft) {
        field->setString(compose_.composeDraft);
        const std::size_t length = field->length();
        const platform::TextRange kept = composeEditing_.composeSel;
        const std::size_t location = std::min(kept.location, length);
        field->setSelectedRange({location, std::min(kept.length, length - location)});
        emitComposeState();
        if (hasNextRunLoopTurn()) syncComposeRows();
        field->syncPlaceholderVisibility();
        field->setNeedsDisplay(true);
    } else {
        field->syncPlaceholderVisibility();
        field->setNeedsDisplay(true);
        if (window_->firstResponder() == field) return;
    }
    if (!compose_.composeFocused || !hasNextRunLoopTurn()) return;
    // Focus comes back once the rebuilt field is in the window.
    platform::WeakHandle<ComposeTextView> made(field);
    onNextRunLoopTurn(weakly([made](Surface& s) {
        ComposeTextView* still = made.get();
        if (!still || still != s.composeField() || !s.compose_.composeFocused) return;
        if (s.window_->firstResponder() == still) return;
        s.window_->makeFirstResponder(still);
    }));
}

} // namespace notch

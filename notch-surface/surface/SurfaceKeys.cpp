// Key focus for the surface's text views and the window's own key equivalents.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"

namespace notch {

// Gives a text view the keyboard and handles what depends on it: the mode keys, command-return,
// refilling the compose field from recovered text, and focusing it for a paste. The window is
// first allowed to take key, then the view becomes first responder, and then the compose and draft
// flags follow, each announced only when it changes. Recovery and paste test their conditions
// before they ask for focus, so a refused request leaves it where it was.
void Surface::beginKey(platform::View& view) {
    window_->allowKey = true;
    if (runMode == RunMode::normal) {
        application_.activate();
        window_->makeKeyAndOrderFront();
    }
    window_->makeFirstResponder(&view);
    leaveThreadSelection(view);

    bool isCompose = &view == composeView();
    if (isCompose != compose_.composeFocused) {
        setComposeFocused(isCompose);
        emitComposeState();
    }
    syncInviteCaret();
    bool isDraftEditor = &view == draftEditorView();
    if (isDraftEditor != keyFocus_.draftEditFocused) {
        keyFocus_.draftEditFocused = isDraftEditor;
        emitDraftEditFocus();
    }
    if (isCompose) syncCursor();
}

bool Surface::companionModeKey(int n) {
    auto drawn = snapshot_.layout.companion;
    if (drawn != CompanionDrawn::panel && drawn != CompanionDrawn::live) return false;
    if (n < 1 || n > 3) return false;
    emitTyped("modeKey", {{"n", n}});
    return true;
}

// An override settles the answer, and a run that is not normal counts as visible. A normal run
// needs all three conditions, and an alpha of exactly 0.05 is still too faint.
bool Surface::composeVisible(std::optional<bool> visibleOverride) const {
    if (visibleOverride) return *visibleOverride;
    if (runMode != RunMode::normal) return true;
    return !presence_.hidden && window_->isVisible() && view_->surfaceAlpha > 0.05;
}

bool Surface::restoreComposeFromRecovery(std::optional<bool> visibleOverride) {
    platform::View* field = composeView();
    if (!composeRecoverEligible(snapshot_.state, composeVisible(visibleOverride), field != nullptr, compose_.composeDraft.empty(),
                                !keyFocus_.composeRecovery.empty(), snapshot_.editingDraft)) {
        return false;
    }
    // The entry and its backlog are copied before the next one is promoted over them, so that a
    // refused prefill can put everything back. The serial rises again on that way back, so it
    // never returns to an earlier value.
    std::string text = keyFocus_.composeRecovery;
    std::string id = keyFocus_.composeRecoveryQueuedSubmitId;
    auto backlog = keyFocus_.composeRecoveryBacklog;
    promoteNextComposeRecovery();
    ++keyFocus_.composeRecoverySerial;
    std::optional<std::string> restoredId;
    if (!id.empty()) restoredId = id;
    if (applyComposePrefill(text, restoredId)) {
        beginKey(*field);
        return true;
    }
    keyFocus_.composeRecovery = std::move(text);
    keyFocus_.composeRecoveryQueuedSubmitId = std::move(id);
    keyFocus_.composeRecoveryBacklog = std::move(backlog);
    ++keyFocus_.composeRecoverySerial;
    return false;
}

// True means that the key was used up. A draft editor that does not submit still answers true, so
// the key never falls through to the compose field.
bool Surface::commandReturnSubmit() {
    if (snapshot_.editingDraft && draftEditorView()) {
        if (!editFieldSubmitted()) return true;
        if (runMode == RunMode::snapshot) return true;
        answerPress(PressAnswer::Kind::send, -1, "", PressPaint::relayout(), std::nullopt, true);
        return true;
    }
    if (composeView()) {
        typeFieldSubmitted();
        return true;
    }
    return false;
}

bool Surface::pasteArmEligible(SurfaceState state, bool visible, bool hasCompose, bool alreadyFocused, bool editingDraft) {
    return visible && hasCompose && isOpenPanelState(state) && !alreadyFocused && !editingDraft;
}

bool Surface::armComposeForPaste(platform::Pasteboard& pasteboard, std::optional<bool> visibleOverride) {
    platform::View* field = composeView();
    if (!field) return false;
    // The compose argument can be a plain true, since a missing field has already returned above.
    if (!pasteArmEligible(snapshot_.state, composeVisible(visibleOverride), true, window_->firstResponder() == field,
                          snapshot_.editingDraft)) {
        return false;
    }
    // Focus comes first, so the paste goes into a field that already has the keyboard.
    beginKey(*field);
    pasteIntoCompose(*field, pasteboard);
    return true;
}

} // namespace notch

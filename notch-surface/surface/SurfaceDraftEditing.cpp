// Draft editing: when the draft card's editor opens and closes, the user's
// local edit across control rebuilds, and what the host is told of focus,
// dirtiness, submission and the end of editing.
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Text.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace notch {

// Opens, submits, resets and closes draft editing and reports it to the host. A change of
// editingDraft is followed by relayout and then rebuildControls, because the controls are built
// from the new layout. The saved text and selection in editors_ carry a local edit over a rebuild,
// and draftEditKey ties them to one turn and revision. Dirtiness compares the text with
// draftPrefill and goes through setDraftEditDirty, which drops repeats.
bool Surface::draftEditIsDirty(const std::optional<std::string>& text, const std::string& pushed, bool hasCard) {
    return hasCard && text && *text != pushed;
}

platform::Json Surface::draftEditFocusPayload(bool focused) { return {{"focused", focused}}; }

platform::Json Surface::draftEditDirtyPayload(bool dirty) { return {{"dirty", dirty}}; }

bool Surface::draftCardPresent() const {
    const auto* draft = memberOf(snapshot_.payload, "draft");
    return draft && draft->is_object();
}

void Surface::editTapped() {
    emitEvent("edit");
    snapshot_.editingDraft = true;
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
    // Focus comes last because the editor may exist only after the rebuild.
    if (auto* editor = editors_.editField.get()) beginKey(*editor);
}

bool Surface::editFieldSubmitted() {
    auto* editor = editors_.editField.get();
    if (!editor) return false;
    const std::string text = editor->string();
    // A blank edit is not submitted: the editor gets the focus back and the caller gets false.
    // Trimming serves this test only; the text is sent as typed.
    if (platform::trimWhitespaceAndNewlines(text).empty()) {
        beginKey(*editor);
        return false;
    }
    emitTyped("editSubmit", {{"text", text}, {"send", true}});
    // A state never reported counts as dirty, so the host is told of a clean one unless it was the
    // last report.
    if (editors_.lastDraftEditDirty.value_or(true)) setDraftEditDirty(false);
    // A draft that opens editable stays in its editor after the submit.
    snapshot_.editingDraft = draftOpensEditable(snapshot_.payload);
    endKeyIfNeeded();
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
    return true;
}

void Surface::emitDraftEditDirty() {
    const auto* editor = editors_.editField.get();
    // The live editor wins over the saved text. With neither, there is no text and the edit counts
    // as clean.
    const std::optional<std::string> text = editor ? std::optional<std::string>(editor->string()) : editors_.draftEditText;
    const std::string pushed = draftPrefill(snapshot_.payload, snapshot_.replyText);
    setDraftEditDirty(draftEditIsDirty(text, pushed, draftCardPresent()));
}

void Surface::setDraftEditDirty(bool dirty) {
    // An unset last value equals neither true nor false, so the first report passes even when it
    // is clean.
    if (editors_.lastDraftEditDirty == dirty) return;
    // Remembered in every run mode, though the event goes out in the normal one only.
    editors_.lastDraftEditDirty = dirty;
    if (runMode == RunMode::normal) emitTyped(draftEditDirtyEvent, draftEditDirtyPayload(dirty));
}

void Surface::emitDraftEditFocus() {
    if (runMode == RunMode::normal) emitTyped(draftEditFocusEvent, draftEditFocusPayload(keyFocus_.draftEditFocused));
}

void Surface::emitEditEndedIfEditing() {
    if (runMode == RunMode::normal && editEndedFires(snapshot_.editingDraft, window_->allowKey))
        emitTyped("editEnded", platform::Json::object());
}

void Surface::exitDraftEditIfNeeded() {
    // A draft that opens editable has no closed state to return to, so it is left alone.
    if (!snapshot_.editingDraft || draftOpensEditable(snapshot_.payload)) return;
    snapshot_.editingDraft = false;
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
}

void Surface::resetDraftEdit() {
    editors_.draftEditText.reset();
    editors_.draftEditSel = {0, 0};
    if (auto* editor = editors_.editField.get()) {
        const std::string prefill = draftPrefill(snapshot_.payload, snapshot_.replyText);
        // The text is replaced only if it differs, but the caret moves to the end either way.
        if (editor->string() != prefill) editor->setString(prefill);
        editor->setSelectedRange({editor->length(), 0});
        editor->setNeedsDisplay(true);
    }
    emitDraftEditDirty();
}

void Surface::restoreDraftEdit() {
    const std::string key = draftEditKeyFor(gate_.turnId, snapshot_.payload);
    // Going from revision 3 to 4 changes the key and drops the saved edit; new text under the same
    // revision keeps it. Without a draft the key is empty and the saved edit stays.
    if (!key.empty() && key != editors_.draftEditKey) {
        // A new draft or a new revision of it: the local edit belonged to the old one.
        editors_.draftEditKey = key;
        editors_.draftEditText.reset();
        editors_.draftEditSel = {0, 0};
    }
    auto editor = editors_.editField;
    if (editor && editor->hasMarkedText()) {
        // An input method is composing: its text is never overwritten.
        editor->setNeedsDisplay(true);
    } else if (editor && editors_.draftEditText) {
        if (editor->string() != *editors_.draftEditText) {
            editor->setString(*editors_.draftEditText);
            editor->setNeedsDisplay(true);
        }
        editor->syncTypingAttributes();
        if (auto* scroll = editor->enclosingScrollView()) editor->fitDocumentHeight(scroll->contentView().bounds().height);
        const std::size_t length = editor->length();
        // The saved selection is cut to the text: in 45 units, {40, 10} becomes {40, 5} and {60,
        // 3} becomes {45, 0}.
        const std::size_t location = std::min(editors_.draftEditSel.location, length);
        const platform::TextRange sel{location, std::min(editors_.draftEditSel.length, length - location)};
        if (editor->selectedRange() != sel) editor->setSelectedRange(sel);
    }
    if (editor && keyFocus_.draftEditFocused && hasNextRunLoopTurn()) {
        // The focus comes back once the rebuild has settled, to this editor only.
        onNextRunLoopTurn([weak = weakSelf(), kept = std::weak_ptr<DraftEditTextView>(editor)] {
            auto owner = weak.lock();
            auto view = kept.lock();
            if (!owner || !view) return;
            Surface& s = **owner;
            // By the time this runs, another rebuild may have replaced the editor or the focus may
            // have moved on, so both are checked again.
            if (s.editors_.editField != view || !s.keyFocus_.draftEditFocused) return;
            if (s.window_->firstResponder() != view.get()) s.window_->makeFirstResponder(view.get());
        });
    }
    // Sent after the restore, so it judges the text the user will see.
    emitDraftEditDirty();
}

} // namespace notch

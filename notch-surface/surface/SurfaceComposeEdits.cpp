// What the surface records and tells the host after each edit of the compose
// field: the draft, the selection, typing, the dictation anchor, the cap's
// refusals, the placeholder and the invite caret.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace notch {

// Keeps the surface's record of the compose field in step with the field itself. Each text change
// passes through composeTextChanged, which stores the draft and selection before the host is told
// of the new state and the rows are counted again. Edits that are not dictation's own also move
// the dictation anchor. The remaining code keeps the placeholder, the caret's visibility and the
// invite caret matched to the field's text, size and focus.
ComposeTextView* Surface::composeField() const { return dynamic_cast<ComposeTextView*>(reader_.composeView.get()); }

namespace {

// Scrolls the field's clip just far enough to show the caret.
void scrollCaretIntoView(ComposeTextView& field) {
    platform::ScrollView* scroll = field.enclosingScrollView();
    if (!scroll) return;
    platform::Rect visible = scroll->documentVisibleRect();
    platform::Rect caret = field.caretRect();
    // With 0 to 60 visible and a caret at 70 to 85, the clip scrolls to 25, which puts the caret
    // on the bottom edge. A caret already in view moves nothing.
    if (caret.minY() < visible.minY()) {
        scroll->scrollTo({visible.x, caret.minY()});
    } else if (caret.maxY() > visible.maxY()) {
        scroll->scrollTo({visible.x, caret.maxY() - visible.height});
    }
}

} // namespace

void Surface::composeTextChanged(ComposeTextView& view) {
    if (&view == composeField()) {
        auto& edit = composeEditing_;
        if (!edit.applyingDictation) {
            dictationTypedOver();
            // A waiting dictation insert is held back while an input method has marked text; a
            // later change without marked text lets it through.
            if (edit.pendingDictationInsert && !view.hasMarkedText()) {
                if (hasNextRunLoopTurn()) {
                    onNextRunLoopTurn(weakly([](Surface& s) { s.applyPendingDictationInsert(); }));
                } else {
                    applyPendingDictationInsert();
                }
            }
        }
        // Cleared before emitComposeState, which arms the hold timer again: a focused field that
        // has been edited no longer times out.
        edit.composeAutoFocusedUntouched = false;
        // The draft must be stored first, because emitComposeState works out hasText from it.
        updateComposeDraftFromUser(view.string(), false);
        platform::TextRange sel = view.selectedRange();
        // Clamped to the text: with length 5, a selection at 4 of length 3 is kept as 4 and 1.
        std::size_t location = std::min(sel.location, view.length());
        edit.composeSel = {location, std::min(view.length() - location, sel.length)};
        emitComposeState();
        emitTypingIfDue();
        if (compose_.composeRows >= 4) scrollCaretIntoView(view);
        syncComposeRows();
    }
    // Runs for any view that reports a change, not just the current compose field.
    syncInviteCaret();
}

void Surface::noteComposeEdit(platform::TextRange range, std::size_t inserted) {
    auto& edit = composeEditing_;
    // Dictation's own insert must not shift the anchor it is working from.
    if (edit.applyingDictation || !edit.dictationAnchor) return;
    edit.dictationAnchor = shiftDictationAnchor(*edit.dictationAnchor, range, inserted);
}

void Surface::composeCapRefused() {
    showWhisper(WhisperKind::compose, tokens_.str("composeCap", "4,000 character limit"));
    emitLog("compose cap refused input at " + std::to_string(composeCharCap));
}

void Surface::syncPlaceholder(ComposeTextView& view) {
    auto& edit = composeEditing_;
    bool show = view.length() == 0 && !view.hasMarkedText();
    KeyGrabField* placeholder = view.placeholderView.get();
    if (!placeholder) {
        if (!show) edit.placeholderReturnAt.reset();
        return;
    }
    if (show) {
        // Returning here when the placeholder already shows keeps its return time from restarting
        // on every call.
        if (!placeholder->isHidden()) return;
        placeholder->setHidden(false);
        edit.placeholderReturnAt = loop_.clock().mediaTime();
        applyPlaceholderReturn(*placeholder);
        return;
    }
    edit.placeholderReturnAt.reset();
    if (placeholder->layer()) placeholder->layer()->removeAnimation("placeholderReturn");
    if (!placeholder->isHidden()) placeholder->setHidden(true);
}

void Surface::revealComposeCaret() {
    ComposeTextView* field = composeField();
    platform::ScrollView* scroll = field ? field->enclosingScrollView() : nullptr;
    if (!scroll || scroll->superview() != content_.get()) return;
    // A riding row is measured at its rest size, then put back as it was.
    const platform::Size shown = scroll->frame().size();
    const auto& rest = rides_.composeRestSize;
    if (rest && *rest != shown) scroll->setFrameSize(*rest);
    // Up to three rows the text is put back to its top; only a taller field scrolls to follow the
    // caret.
    if (compose_.composeRows > 3) {
        scrollCaretIntoView(*field);
    } else if (scroll->documentVisibleRect().y != 0) {
        scroll->scrollTo({scroll->documentVisibleRect().x, 0});
    }
    if (scroll->frame().size() != shown) scroll->setFrameSize(shown);
}

void Surface::composeFocusLanded(ComposeTextView& view) {
    if (&view == composeField()) syncInviteCaret();
}

void Surface::composeFieldResigned(ComposeTextView& view) {
    platform::WeakHandle<ComposeTextView> field(&view);
    // The field is held weakly because it may be gone when this runs; one that has been replaced
    // is ignored by composeFocusLanded.
    loop_.post(weakly([field](Surface& s) {
        if (ComposeTextView* still = field.get()) s.composeFocusLanded(*still);
    }));
}

} // namespace notch

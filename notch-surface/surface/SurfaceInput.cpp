// Focus, hover, cursor, scrolling and the paste spool.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/surface/DraftEditTextView.h"

namespace notch {

// Keeps the compose field's fill in step with the focus flag, and answers two questions about the
// draft editor. A changed flag repaints the fill with animation, while an equal value returns at
// once and repaints nothing.
void Surface::setComposeFocused(bool focused) {
    if (focused == compose_.composeFocused) return;
    compose_.composeFocused = focused;
    syncComposeFieldFill(true);
}

void Surface::syncComposeFieldFill(bool animated) {
    auto field = compose_.composeFieldView.lock();
    // The field is held weakly, so it may be gone or no longer sit in content_; either way the
    // fill is left alone.
    if (!field || field->superview() != content_.get()) return;
    field->setFill(tokens_.chrome(compose_.composeFocused ? 0.11 : 0.07), animated);
}

bool Surface::draftEditFocused() const { return keyFocus_.draftEditFocused; }

bool Surface::draftEditorChanged() const {
    const auto& editor = editors_.editField;
    return editor && editor->string() != draftPrefill(snapshot_.payload, snapshot_.replyText);
}

} // namespace notch

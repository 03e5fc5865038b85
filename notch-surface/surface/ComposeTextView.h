#pragma once

#include "notch-surface/view/KeyGrabField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UndoManager.h"
#include "platform/ui/WeakHandle.h"

#include <optional>
#include <string>

namespace notch {

class Surface;

// The compose field: where the user types a line for the assistant. Return
// submits, Escape cancels a dictation or puts the text aside, every edit passes
// the 4,000-unit cap, and the field keeps an undo stack of its own that a
// rebuild of the window cannot reach.
class ComposeTextView : public platform::TextView {
public:
    explicit ComposeTextView(const platform::Rect& frame = {}) : platform::TextView(frame) {}

    // The surface that owns the field, set by the row builder; it outlives its
    // views. Without it the field still edits, undoes and pastes plain text.
    Surface* surface = nullptr;
    platform::UndoManager composeUndoManager;
    platform::AttributedString placeholderAttributedString;
    platform::WeakHandle<KeyGrabField> placeholderView;

    // Empties the field without an undo step and forgets its undo history.
    void clearTextAndUndoForComposeReset();
    std::string stringValue() const { return string(); }
    void setStringValue(std::string text) { setString(std::move(text)); }
    void syncPlaceholderVisibility();
    // The field's font, colour and alignment become what is typed next.
    void syncTypingAttributes();
    double usedTextHeight() const;
    double lineBoxHeight() const;

    platform::UndoManager* undoManager() override { return &composeUndoManager; }
    bool acceptsFirstResponder() const override { return isEditable(); }
    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(const platform::Event& event) override;
    void insertNewline() override;
    void cancelOperation() override;
    void undo() override;
    void redo() override;
    void paste() override;
    void scrollWheel(const platform::Event& event) override;
    bool shouldChangeText(platform::TextRange range, const std::optional<std::string>& replacement) override;
    void setMarkedText(std::string_view text, platform::TextRange selectedRange,
                       std::optional<platform::TextRange> replacementRange = {}) override;
    void unmarkText() override;
    void didChangeText() override;

private:
    // Undo or redo on the field's own stack, reporting a change it made.
    void stepUndo(bool redoing);
};

} // namespace notch

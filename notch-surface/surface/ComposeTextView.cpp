/*
 * Feeds what happens in the compose field (typing, pasting, undo, input method composition, focus,
 * Escape and the wheel) to the surface, on top of the platform text view's own handling. An edit
 * is vetted in shouldChangeText, noted with the surface before the text changes, and announced
 * through composeTextChanged afterwards. Undo runs on the field's own manager and announces its
 * result in the same way. Because surface may be null, it is checked before use and the plain text
 * view behaviour remains.
 */
#include "notch-surface/surface/ComposeTextView.h"

#include "notch-surface/surface/Surface.h"
#include "platform/core/Text.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"

#include <cmath>

namespace notch {

// Undo registration is off only while the text is emptied, and the previous setting is then put
// back. Coalescing is broken on both sides so that typing before and after the reset cannot join
// into one step.
void ComposeTextView::clearTextAndUndoForComposeReset() {
    breakUndoCoalescing();
    bool undoable = allowsUndo;
    allowsUndo = false;
    setString("");
    allowsUndo = undoable;
    breakUndoCoalescing();
    composeUndoManager.removeAllActions();
}

// With a surface the decision is wholly the surface's; the length test below serves only a field
// without one.
void ComposeTextView::syncPlaceholderVisibility() {
    if (surface) {
        surface->syncPlaceholder(*this);
        return;
    }
    if (KeyGrabField* placeholder = placeholderView.get()) placeholder->setHidden(length() > 0);
}

void ComposeTextView::syncTypingAttributes() {
    platform::ParagraphStyle paragraph;
    paragraph.alignment = alignment();
    paragraph.lineBreakMode = platform::LineBreakMode::wordWrapping;
    setDefaultParagraphStyle(paragraph);
    platform::TextAttributes attributes = typingAttributes();
    attributes.paragraphStyle = paragraph;
    if (auto f = font()) attributes.font = *f;
    if (auto ink = textColor()) attributes.foreground = *ink;
    setTypingAttributes(std::move(attributes));
}

double ComposeTextView::usedTextHeight() const { return layout().usedRect().height; }

// Rounds the font's bounding height up and adds 2, so 16.3 gives 19. Without a font the answer is
// 0, which callers must not take for a real line height.
double ComposeTextView::lineBoxHeight() const {
    auto f = font();
    if (!f) return 0;
    return std::ceil(f->metrics().boundingHeight) + 2;
}

bool ComposeTextView::becomeFirstResponder() {
    bool became = platform::TextView::becomeFirstResponder();
    if (became && surface) surface->composeFocusLanded(*this);
    return became;
}

bool ComposeTextView::resignFirstResponder() {
    bool resigned = platform::TextView::resignFirstResponder();
    if (resigned && surface) surface->composeFieldResigned(*this);
    return resigned;
}

void ComposeTextView::mouseDown(const platform::Event& event) {
    if (surface) surface->beginKey(*this);
    platform::TextView::mouseDown(event);
}

void ComposeTextView::insertNewline() {
    // Return commits an input method's composition before it ever submits.
    if (hasMarkedText()) {
        platform::TextView::unmarkText();
        syncPlaceholderVisibility();
        return;
    }
    if (surface) surface->typeFieldSubmitted();
}

// A dictation gets Escape first, and the draft is touched only when dictationEscapes reports that
// it did not use the key.
void ComposeTextView::cancelOperation() {
    if (!surface) return;
    if (surface->dictationEscapes()) return;
    surface->composeEscaped();
}

void ComposeTextView::undo() {
    // An empty field brings back the last line put aside before it undoes.
    if (surface && surface->compose().composeDraft.empty() && surface->restoreComposeFromRecovery(std::nullopt)) return;
    stepUndo(false);
}

void ComposeTextView::redo() { stepUndo(true); }

void ComposeTextView::stepUndo(bool redoing) {
    // Leaving before the composition is committed means an undo with nothing to undo does not
    // disturb text still being composed.
    if (redoing ? !composeUndoManager.canRedo() : !composeUndoManager.canUndo()) return;
    std::string before = string();
    if (hasMarkedText()) platform::TextView::unmarkText();
    breakUndoCoalescing();
    if (redoing) {
        composeUndoManager.redo();
    } else {
        composeUndoManager.undo();
    }
    breakUndoCoalescing();
    // A step that leaves the string as it was is not announced, so the surface sees no edit.
    if (string() == before) return;
    platform::TextView::didChangeText();
    syncPlaceholderVisibility();
    if (surface) surface->composeTextChanged(*this);
}

void ComposeTextView::paste() {
    if (!surface) {
        pasteAsPlainText();
        return;
    }
    surface->pasteIntoCompose(*this, pasteboard ? *pasteboard : platform::Pasteboard::general());
}

void ComposeTextView::scrollWheel(const platform::Event& event) {
    platform::ScrollView* scroll = enclosingScrollView();
    if (!scroll) {
        if (surface) surface->handleScroll(event);
        return;
    }
    // A frame of 120 in a clip of 80 overflows by 40 and scrolls here; the 0.5 margin keeps a
    // rounding remainder from trapping the wheel in a field that fits.
    const platform::ClipView& clip = scroll->contentView();
    double overflow = frame().height - clip.bounds().height;
    double top = clip.bounds().y;
    // A field whose text fits, or one at its top asked to go further up, hands
    // the wheel to the thread behind it.
    if (overflow <= 0.5 || (event.scrollingDeltaY > 0 && top <= 0)) {
        if (surface) surface->handleScroll(event);
        return;
    }
    platform::TextView::scrollWheel(event);
}

bool ComposeTextView::shouldChangeText(platform::TextRange range, const std::optional<std::string>& replacement) {
    // A missing or empty replacement inserts nothing, so it skips the cap and a full field can
    // still be deleted from.
    if (!replacement || replacement->empty()) {
        bool allowed = platform::TextView::shouldChangeText(range, replacement);
        if (allowed && surface) surface->noteComposeEdit(range, 0);
        return allowed;
    }
    std::size_t inserting = platform::utf16Length(*replacement);
    std::size_t room = Surface::composeCapRoom(length(), range.length, inserting);
    if (room >= inserting) {
        bool allowed = platform::TextView::shouldChangeText(range, replacement);
        if (allowed && surface) surface->noteComposeEdit(range, inserting);
        return allowed;
    }
    // With 5 units offered and room for 3, the surface is told of the refusal and only the part
    // capCut keeps goes in. An empty part changes nothing.
    if (surface) surface->composeCapRefused();
    std::string part = Surface::capCut(*replacement, room);
    if (part.empty()) return false;
    if (!platform::TextView::shouldChangeText(range, part)) return false;
    std::size_t partLength = platform::utf16Length(part);
    if (surface) surface->noteComposeEdit(range, partLength);
    // The shortened part goes in directly; the edit as offered is refused below.
    replaceCharacters(range, part);
    platform::TextView::didChangeText();
    syncPlaceholderVisibility();
    if (surface) surface->composeTextChanged(*this);
    // The caret goes behind the inserted part: 3 units placed at location 10 leave it at 13. The
    // length is measured from the part itself, in UTF-16 units like the range.
    setSelectedRange({range.location + partLength, 0});
    return false;
}

// Syncing here lets the placeholder follow a composition before it is committed.
void ComposeTextView::setMarkedText(std::string_view text, platform::TextRange selectedRange,
                                    std::optional<platform::TextRange> replacementRange) {
    platform::TextView::setMarkedText(text, selectedRange, replacementRange);
    syncPlaceholderVisibility();
}

void ComposeTextView::unmarkText() {
    platform::TextView::unmarkText();
    syncPlaceholderVisibility();
}

void ComposeTextView::didChangeText() {
    platform::TextView::didChangeText();
    syncPlaceholderVisibility();
    if (surface) surface->composeTextChanged(*this);
}

} // namespace notch

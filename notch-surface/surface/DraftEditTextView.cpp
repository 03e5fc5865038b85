/*
 * Edits the draft text and tells the surface what happens to it; the surface may be unset, so its
 * pointer is checked before each use. An insertion is weighed against the cap before it lands: one
 * that fits takes the base class's ordinary way, a longer one is cut and put in by hand. The wheel
 * moves the editor only when its text overflows, and otherwise goes to the surface.
 */
#include "notch-surface/surface/DraftEditTextView.h"

#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/TextInk.h"
#include "platform/core/Text.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace notch {

DraftEditTextView::DraftEditTextView(const platform::Rect& frame) : platform::TextView(frame) {}

void DraftEditTextView::setSurface(Surface* surface) {
    surface_ = surface;
    applyInk();
}

void DraftEditTextView::setWashInk(std::optional<platform::Color> ink) {
    washInk_ = ink;
    applyInk();
}

void DraftEditTextView::applyInk() {
    std::optional<platform::Color> ink = washInk_;
    // The wash ink wins over the surface's own; with neither, the text keeps the colour it has.
    if (!ink && surface_) ink = surface_->tokens().inkColor();
    if (ink) TextInk::apply(*this, *ink);
}

void DraftEditTextView::syncTypingAttributes() {
    platform::ParagraphStyle style;
    style.lineBreakMode = platform::LineBreakMode::wordWrapping;
    setDefaultParagraphStyle(style);
    // Starting from the present attributes keeps whatever else they hold.
    auto attributes = typingAttributes();
    attributes.paragraphStyle = style;
    if (auto f = font()) attributes.font = *f;
    if (auto color = textColor()) attributes.foreground = *color;
    setTypingAttributes(std::move(attributes));
}

void DraftEditTextView::fitDocumentHeight(double minHeight) { fitHeightToText(minHeight); }

void DraftEditTextView::mouseDown(const platform::Event& event) {
    if (surface_) surface_->beginKey(*this);
    platform::TextView::mouseDown(event);
}

void DraftEditTextView::cancelOperation() {
    if (surface_) surface_->draftEditEscaped();
}

void DraftEditTextView::didChangeText() {
    platform::TextView::didChangeText();
    if (surface_) surface_->draftEditTextChanged(*this);
}

bool DraftEditTextView::shouldChangeText(platform::TextRange range, const std::optional<std::string>& replacement) {
    // Deletions and changes without text skip the cap, so a full draft can still be shortened.
    if (!replacement || replacement->empty()) return platform::TextView::shouldChangeText(range, replacement);
    const std::size_t inserting = platform::utf16Length(*replacement);
    // The replaced length counts too, since that text leaves. If the room is 3 for an insertion of
    // 5, the refusal is reported and only the cut part goes on.
    const std::size_t room = Surface::draftEditCapRoom(length(), range.length, inserting);
    if (room >= inserting) return platform::TextView::shouldChangeText(range, replacement);
    if (surface_) surface_->draftEditCapRefused();
    // What fits goes in, cut before any character it would split; the edit
    // as offered never does.
    std::string part = Surface::capCut(*replacement, room);
    if (part.empty()) return false;
    if (!platform::TextView::shouldChangeText(range, part)) return false;
    replaceCharacters(range, part);
    platform::TextView::didChangeText();
    if (surface_) surface_->draftEditTextChanged(*this);
    setSelectedRange({std::min(range.location, length()) + platform::utf16Length(part), 0});
    // The part is already in; returning true would let the whole replacement in as well.
    return false;
}

bool DraftEditTextView::resignFirstResponder() {
    bool resigned = platform::TextView::resignFirstResponder();
    if (resigned && surface_) surface_->draftEditorBlurred();
    return resigned;
}

void DraftEditTextView::scrollWheel(const platform::Event& event) {
    // The thread behind takes the wheel while the text fits, or while it is at
    // its top and the wheel pulls down.
    auto* scroll = enclosingScrollView();
    if (!scroll) {
        if (surface_) surface_->handleScroll(event);
        return;
    }
    const auto clip = scroll->contentView().bounds();
    const double overflow = frame().height - clip.height;
    // Half a point of slack keeps rounding from counting as overflow: text 200.4 high in a 200
    // clip still scrolls the thread.
    if (!(overflow > 0.5) || (event.scrollingDeltaY > 0 && clip.y <= 0)) {
        if (surface_) surface_->handleScroll(event);
        return;
    }
    scroll->scrollWheel(event);
}

} // namespace notch

// Focus, hover, cursor, scrolling and the paste spool.
#include "notch-surface/surface/Surface.h"

namespace notch {

void Surface::setComposeFocused(bool focused) {
    if (focused == compose_.composeFocused) return;
    compose_.composeFocused = focused;
    syncComposeFieldFill(true);
}

void Surface::syncComposeFieldFill(bool animated) {
    auto field = compose_.composeFieldView.lock();
    if (!field || field->superview() != content_.get()) return;
    field->setFill(tokens_.chrome(compose_.composeFocused ? 0.11 : 0.07), animated);
}

std::optional<Surface::SelectionMemo> Surface::captureSelection() { return std::nullopt; }
bool Surface::restoreSelection(const SelectionMemo&) { return false; }
Surface::SelectionMemo Surface::shiftedMemo(const SelectionMemo& memo, std::int64_t) { return memo; }
bool Surface::draftEditFocused() const { return keyFocus_.draftEditFocused; }

bool Surface::draftEditorChanged() const { return false; }

void Surface::sweepPastedSpool(double, const std::string&) {}

} // namespace notch

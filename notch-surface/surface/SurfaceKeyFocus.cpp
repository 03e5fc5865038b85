// The end of key focus, the two editors' state across rebuilds, and the small
// rules a view message applies to the compose row and its dictation.
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace notch {

namespace {

// Ends key focus, stores the text and selection of the compose field and the draft editor, decides
// whether each can survive a rebuild, and applies the row's dictation rules. The captures read the
// live views and clamp the selection, so what is kept fits the text it was taken with. Ending key
// focus runs both captures first and only then drops the focus flags and the window's first
// responder.
platform::TextRange clampedSelection(const platform::TextView& editor) {
    const auto selected = editor.selectedRange();
    const std::size_t length = editor.length();
    // The location is cut first, so that the unsigned length - location cannot wrap. In a text of
    // 5, a selection of {4, 3} becomes {4, 1} and {9, 2} becomes {5, 0}.
    const std::size_t location = std::min(selected.location, length);
    return {location, std::min(length - location, selected.length)};
}

// A lab number as an index into text: negative or huge values clamp rather than wrap.
std::size_t labIndex(double value) {
    // NaN and infinity are turned away before the cast, which is undefined for a value the integer
    // cannot hold. 2.9 gives 2, -3 gives 0 and 1e12 gives 2147483647.
    if (!std::isfinite(value) || value <= 0) return 0;
    constexpr double most = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::size_t>(std::min(std::trunc(value), most));
}

} // namespace

void Surface::endKeyIfNeeded() {
    // Either sign of key focus is enough to go on: the permission to take it, or the window
    // holding it.
    if (!window_->allowKey && !window_->isKeyWindow()) return;
    composeEditing_.composeAutoFocusedUntouched = false;
    // Both captures read the live views, so they come before the focus flags fall and the first
    // responder is cleared.
    captureCompose();
    captureDraftEdit();
    emitDraftEditDirty();
    if (compose_.composeFocused) {
        setComposeFocused(false);
        emitComposeState();
    }
    syncInviteCaret();
    if (keyFocus_.draftEditFocused) {
        keyFocus_.draftEditFocused = false;
        if (runMode == RunMode::normal) emitTyped("draftEditFocus", {{"focused", false}});
    }
    // The keyboard is given up before the window hears of it, so the resign
    // notices this sends find nothing left to end.
    window_->allowKey = false;
    window_->makeFirstResponder(nullptr);
    if (runMode == RunMode::normal) application_.deactivate();
    // A hidden surface must not come back on screen just because it lost the keyboard.
    if (!presence_.hidden) window_->orderFrontRegardless();
    syncCursor();
}

void Surface::captureCompose() {
    auto* field = reader_.composeView.get();
    if (!field) return;
    updateComposeDraftFromUser(field->string(), false);
    composeEditing_.composeSel = clampedSelection(*field);
}

void Surface::captureDraftEdit() {
    auto* editor = editors_.editField.get();
    if (!editor) return;
    editors_.draftEditText = editor->string();
    editors_.draftEditSel = clampedSelection(*editor);
}

bool Surface::hasComposeView() const { return reader_.composeView != nullptr; }

bool Surface::composeHasMarkedText() const { return reader_.composeView && reader_.composeView->hasMarkedText(); }

platform::View* Surface::composeScrollView() const {
    return reader_.composeView ? reader_.composeView->enclosingScrollView() : nullptr;
}

platform::View* Surface::draftEditorScrollView() const {
    return editors_.editField ? editors_.editField->enclosingScrollView() : nullptr;
}

platform::View* Surface::draftEditorView() const { return editors_.editField.get(); }

// The compose row is kept through a rebuild only when its scroll view sits directly in content_,
// the state is not dormant and the layout still has a typeField. The same turn then keeps it as it
// is.
bool Surface::composeRowSurvives() const {
    if (runMode == RunMode::snapshot && !clocks_.filmTurnQueue) return false;
    auto* scroll = composeScrollView();
    if (!scroll || scroll->superview() != content_.get()) return false;
    if (snapshot_.state == SurfaceState::dormant || !snapshot_.layout.controls.count("typeField")) return false;
    if (editors_.composeBuiltTurn == gate_.turnId) return true;
    // A new turn keeps only a field the user is using.
    return !compose_.composeDraft.empty() || composeHasMarkedText() || compose_.composeFocused;
}

bool Surface::draftEditorSurvives() const {
    if (runMode == RunMode::snapshot && !clocks_.filmTurnQueue) return false;
    auto* scroll = draftEditorScrollView();
    if (!scroll || scroll->superview() != content_.get()) return false;
    if (snapshot_.state == SurfaceState::dormant || !snapshot_.layout.controls.count("editField")) return false;
    // An empty key never matches, even when the built key is empty too, so an editor without an
    // identity is not carried over.
    const std::string key = draftEditKeyFor(gate_.turnId, snapshot_.payload);
    return !key.empty() && key == editors_.draftEditBuiltKey;
}

void Surface::resetCompose() {
    // Text still in the field is captured before the focus falls, so the state sent at the end
    // follows the user's last typing.
    captureCompose();
    setComposeFocused(false);
    composeEditing_.composeAutoFocusedUntouched = false;
    // The next state is news whatever was last said.
    compose_.lastComposeFocused.reset();
    compose_.lastComposeHasText.reset();
    compose_.lastComposeState.reset();
    emitComposeState();
}

bool Surface::errorCardKeepsRow(bool focused, bool hasText, bool composing) { return focused || hasText || composing; }

bool Surface::focusRequestIsHeld(const platform::View* row, const platform::View* responder) {
    return row && responder && row == responder;
}

// Does nothing while a compose view exists. Once it is gone, opening and listening both send a
// stop, but only listening moves on to transcribing, and opening keeps its phase here.
void Surface::dictationRowLeft() {
    if (reader_.composeView) return;
    const std::string phase = composeEditing_.rowDictation;
    if (phase != "opening" && phase != "listening") return;
    emitComposeMic("stop");
    if (phase == "listening") setRowDictation("transcribing");
}

void Surface::applyLabDictation(const platform::Json& payload) {
    const auto labDict = labKey(payload, "_dict");
    if (!labDict || !labDict->is_object()) return;
    const platform::Json* dict = &*labDict;
    if (auto phase = stringOf(*dict, "phase")) {
        if (isDictationPhase(*phase)) {
            composeEditing_.rowDictation = *phase;
            // Both ends of the ink get the same resting value, so there is nothing to fade
            // between: 1.0 for listening, 0.45 for transcribing.
            editors_.micInkFrom = editors_.micInkTo = micRestInk(*phase);
            editors_.micInkAt = -1;
            editors_.micTranscribingAt = -1;
        }
    }
    if (const auto* levels = memberOf(*dict, "levels"); levels && levels->is_array()) {
        // One entry that is not a number rejects the whole list and keeps the old levels. An empty
        // array passes this test and so clears them.
        bool numbers = std::all_of(levels->begin(), levels->end(), [](const platform::Json& v) { return v.is_number(); });
        if (numbers) {
            std::vector<double> all;
            for (const auto& v : *levels) all.push_back(v.get<double>());
            // Only the newest micLevelsKept values stay: a list 10 longer than that starts at
            // index 10, a shorter one at 0.
            std::size_t from = all.size() > micLevelsKept ? all.size() - micLevelsKept : 0;
            editors_.micLevels.assign(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
        }
    }
    // The anchor is a location and a length, and any other shape leaves the old one in place. [-2,
    // 3.7] becomes {0, 3}.
    if (const auto* anchor = memberOf(*dict, "anchor");
        anchor && anchor->is_array() && anchor->size() == 2 && (*anchor)[0].is_number() && (*anchor)[1].is_number()) {
        composeEditing_.dictationAnchor =
            platform::TextRange{labIndex((*anchor)[0].get<double>()), labIndex((*anchor)[1].get<double>())};
    }
}

} // namespace notch

// The three nets under a user's unsent words, on the key surface: Escape
// empties the row but stashes what it threw away for one Command-Z; a submit
// the host refused comes back as a prefill that fills an empty row and never
// overwrites newer words; and a row holding text holds the surface open until
// the release timer lets go, keeping the paragraph. A collapse ends all three.
#include "notch-surface/selfcheck/ComposeRowProbes.h"
#include "notch-surface/selfcheck/ComposeRowSections.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"

#include <optional>
#include <string>

namespace notch::selfcheck {

namespace {

// The row's text as typed at its caret, with the keyboard on it.
void typeWithKeys(Surface& s, const std::string& text) {
    takeKeys(s);
    if (auto* row = s.composeField()) row->insertText(text, row->selectedRange());
}

void prefill(Surface& s, const std::string& text) { s.handle({{"t", "composePrefill"}, {"text", text}}); }

std::optional<bool> holds(const Surface& s) { return s.compose().lastComposeState; }

void escapeStashChecks(Frame& frame, Surface& s) {
    const std::string paragraph = "the paragraph a stray escape would have eaten";
    typeWithKeys(s, paragraph);
    s.composeEscaped();
    frame.check("compose.escape-still-empties-the-row", s.compose().composeDraft.empty());
    frame.check("compose.escape-stashes-what-it-discarded", !s.keyFocus().composeRecovery.empty());
    const bool restored = s.restoreComposeFromRecovery(std::nullopt);
    frame.check("compose.cmd-z-puts-the-escaped-paragraph-back", restored && rowHolds(s, paragraph));
    const bool spent = s.keyFocus().composeRecovery.empty();
    frame.check("compose.the-recovery-slot-is-one-shot", spent && !s.restoreComposeFromRecovery(std::nullopt));
    s.clearCompose();
}

void prefillChecks(Frame& frame, Surface& s) {
    const std::string refused = "book the 3pm and tell Priya";
    prefill(s, refused);
    frame.check("compose.a-dropped-submit-is-handed-back-to-the-row", rowHolds(s, refused));
    prefill(s, "something older");
    frame.check("compose.a-prefill-never-clobbers-a-row-that-is-already-holding-words", s.compose().composeDraft == refused);
    s.clearCompose();
    // All ASCII, so its UTF-16 length is its byte count.
    prefill(s, std::string(9'000, 'z'));
    frame.check("compose.a-prefill-keeps-all-already-owned-text", s.compose().composeDraft.size() == 9'000);
    s.clearCompose();
}

void holdChecks(Frame& frame, Surface& s) {
    const std::string half = "half a question";
    typeWithKeys(s, half);
    s.endKeyIfNeeded();
    frame.check("compose.text-alone-still-holds-the-surface-open", holds(s) == true && !s.compose().composeFocused);
    s.releaseComposeHold();
    frame.check("compose.the-timeout-releases-the-hold-and-keeps-the-paragraph",
                holds(s) == false && s.compose().composeDraft == half);
    s.releaseComposeHold();
    frame.check("compose.releasing-a-hold-twice-is-a-no-op", holds(s) == false && s.compose().composeDraft == half);
    if (auto* row = s.composeField()) s.beginKey(*row);
    frame.check("compose.coming-back-to-the-row-holds-it-open-again", holds(s) == true);
    s.clearCompose();
    s.endKeyIfNeeded();

    s.handle({{"t", "collapse"}});
    frame.check("compose.collapsing-the-surface-clears-the-row-and-the-hold",
                s.compose().composeDraft.empty() && !s.compose().composeFocused && holds(s) == false);
}

} // namespace

void composeRecoveryHoldChecks(Frame& frame) {
    Surface& s = keySurface(frame);
    escapeStashChecks(frame, s);
    prefillChecks(frame, s);
    holdChecks(frame, s);
}

} // namespace notch::selfcheck

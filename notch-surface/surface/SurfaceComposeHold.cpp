// What the host hears of the compose field without reading it: focused, holding
// text, and whether either holds the surface open. A hold that nobody works in
// lapses after ten minutes, so a forgotten field never keeps the surface up.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"

namespace notch {

bool Surface::composeHolds(bool focused, bool hasText) { return focused || hasText; }

platform::Json Surface::composeStatePayload(bool focused, bool hasText) {
    return {{"focused", focused}, {"hasText", hasText}, {"holds", composeHolds(focused, hasText)}};
}

bool Surface::composeHoldTimeoutArms(bool holds, bool focused, bool autoFocusedUntouched) {
    // A user at work in the field is never timed out.
    return holds && (autoFocusedUntouched || !focused);
}

void Surface::emitComposeState() {
    // At rest nothing is shown, so nothing holds, whatever the field keeps.
    const bool dormant = snapshot_.state == SurfaceState::dormant;
    const bool focused = !dormant && compose_.composeFocused;
    const bool hasText = !dormant && !compose_.composeDraft.empty();
    const bool holds = composeHolds(focused, hasText);
    auto& c = compose_;
    if (c.lastComposeFocused != focused || c.lastComposeHasText != hasText || c.lastComposeState != holds) {
        c.lastComposeFocused = focused;
        c.lastComposeHasText = hasText;
        c.lastComposeState = holds;
        if (runMode == RunMode::normal) emitTyped("composeState", composeStatePayload(focused, hasText));
    }
    armComposeHoldTimeout();
}

void Surface::armComposeHoldTimeout() {
    auto& c = compose_;
    if (c.composeHoldTimer) {
        loop_.cancel(*c.composeHoldTimer);
        c.composeHoldTimer.reset();
    }
    if (runMode != RunMode::normal) return;
    if (!composeHoldTimeoutArms(c.lastComposeState.value_or(false), c.composeFocused,
                                composeEditing_.composeAutoFocusedUntouched)) {
        return;
    }
    // The default mode only: the hold never lapses while a modal loop or a drag runs.
    c.composeHoldTimer = loop_.postAfter(composeHoldTimeoutSec, weakly([](Surface& s) { s.releaseComposeHold(); }),
                                         platform::RunLoop::defaultMode);
}

void Surface::releaseComposeHold() {
    auto& c = compose_;
    if (c.composeHoldTimer) {
        loop_.cancel(*c.composeHoldTimer);
        c.composeHoldTimer.reset();
    }
    if (c.lastComposeState != true) return;
    const bool focused = c.composeFocused;
    const bool hasText = !c.composeDraft.empty();
    c.lastComposeFocused = focused;
    c.lastComposeHasText = hasText;
    c.lastComposeState = false;
    if (runMode == RunMode::normal) {
        emitTyped("composeState", {{"focused", focused}, {"hasText", hasText}, {"holds", false}});
    }
}

} // namespace notch

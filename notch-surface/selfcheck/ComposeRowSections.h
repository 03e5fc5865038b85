#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that hold the click-through decision and drive a live compose
// row the way a user does: pastes, rebuilds, keys, focus, recovery and the hold.
namespace notch::selfcheck {

// When a click passes through, when the pointer is read fast, and how far the fast poll looks.
void clickThroughRuleChecks(Frame& frame);

// The fast poll's timer on a fresh surface, and which presses may hold the stage.
void clickThroughTimerChecks(Frame& frame);

// The compose surface takes the host's geometry and config and its first reply builds a row.
void liveComposeRowOpening(Frame& frame);

// Pastes, rebuilds, same-turn snapshots, the drawn send disc, the ceiling, real
// key equivalents and the queued-message and Escape recovery on that row.
void liveComposeRowChecks(Frame& frame);

// A key surface's hold on the keyboard: Return, turn boundaries, errors, rows
// that go away, an input method's Return and a pasted file.
void composeKeyFocusChecks(Frame& frame);

// Escape's one-shot stash, the host's prefill of a refused submit, and the
// hold an unsent row keeps on the surface until its release.
void composeRecoveryHoldChecks(Frame& frame);

} // namespace notch::selfcheck

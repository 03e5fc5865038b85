#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that hold the compose row's microphone and dictated words.
namespace notch::selfcheck {

// The mic's glyphs, the text rules shared with the host, the mic slot in every
// layout, one press, and phases and levels across rebuilds and stale captures.
void dictationRowChecks(Frame& frame);

// Dictated words landing, sending on land, sessions and captures, Escape and
// focus loss, and the whispers the idle reasons show.
void dictationLandingChecks(Frame& frame);

} // namespace notch::selfcheck

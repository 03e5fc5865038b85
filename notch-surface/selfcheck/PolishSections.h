#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The polish checks: the compose row's finish (its invitation, pointer, whisper,
// selection ink and chips), then the row the error card keeps.
namespace notch::selfcheck {

// The invitation's leave and return, the I-beam, the whisper above the words,
// the selection wash per material and the chips' arrival.
void polishRowChecks(Frame& frame);
// The error card over the compose row: its lane, focus, sends, wraps and rides.
void polishErrorRowChecks(Frame& frame);

} // namespace notch::selfcheck

#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The compose row's field: its type sizes, its rail, its live geometry, fill
// and focus fade, and its floor on a short display; then the paste pipeline.
namespace notch::selfcheck {

void composeTypeSizeChecks(Frame& frame);
void composeRailCheck(Frame& frame);
void composeFieldBlockChecks(Frame& frame);
void fieldShortDisplayCheck(Frame& frame);

void pasteChecks(Frame& frame);

} // namespace notch::selfcheck

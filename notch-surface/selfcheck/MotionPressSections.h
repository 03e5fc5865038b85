#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that press live surfaces or step them frame by frame.
namespace notch::selfcheck {

// Press answers folded over payloads, and the shape nudge of a press.
void pressFoldChecks(Frame& frame);

// Live presses and what a surface paints before any host answer.
void pressLiveChecks(Frame& frame);

// Rows, clear all, the meeting card, the join pill, the button sweep and typed sends.
void pressRowChecks(Frame& frame);

// The hover wash of every press button, and a held press under the pointer.
void hoverChecks(Frame& frame);

// The press sweep's verdicts and a layout that holds still under presses,
// appearance flips, the caret, the thread and scrolling.
void pressStabilityChecks(Frame& frame);

// A card's close and dismiss controls: sizes, placement and the card each click names.
void cardCloseChecks(Frame& frame);

// The resting whisper's close, the peel off the notch and the hidden island.
void restPeelChecks(Frame& frame);

// A new turn's blank, rides on the certified curve and a fade that keeps going.
void morphRideChecks(Frame& frame);

// Reduced motion, a held arrival, and the blanks of a thread and a list.
void morphRideLateChecks(Frame& frame);

// A running spring's clock across a retarget and a fresh start.
void springClockChecks(Frame& frame);

} // namespace notch::selfcheck

#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The script's sections this build carries, each a run of checks of one family
// (or two) that the registry places in the run's order.
namespace notch::selfcheck {

// Motion constants: the default working glyph, the shape spring, the heartbeat and the wave.
void v4MarkIsDefault(Frame& frame);
void v4SpringChecks(Frame& frame);
void v4WaveChecks(Frame& frame);

// The reply renderer's markdown rules, and the code marks and card of its second run.
void markdownFirstRun(Frame& frame);
void markdownSecondRun(Frame& frame);

// Link detection in notification context text and in the reply.
void linkChecks(Frame& frame);

// The escape hint's copy and the history page splice.
void escapeHintChecks(Frame& frame);
void historySpliceChecks(Frame& frame);

// The gates of the pointer, editing and typing events.
void emitGateChecks(Frame& frame);
void emitTypingChecks(Frame& frame);

// The compose row's static rules: keys, hold clock and cap; then prefill, recovery and rows.
void composeKeyAndCapChecks(Frame& frame);
void composeRecoveryAndRowChecks(Frame& frame);

} // namespace notch::selfcheck

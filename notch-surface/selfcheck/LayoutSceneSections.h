#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that hold the layout engine and the typography to their rules
// through fixed scenes, with lab keys on and switched off.
namespace notch::selfcheck {

// The production reply panel: typography, width, entry row, send disc, keycap, first lab keys.
void productionPanelChecks(Frame& frame);
// Lab keys are inert in the normal run.
void normalModeChecks(Frame& frame);
// The user-bubble font, the entry-row styles and the serif link.
void userFontAndEntryStyleChecks(Frame& frame);
// The escape footer's and chip's copy.
void escapeCopyChecks(Frame& frame);
// The meeting card and its join button.
void meetingCardChecks(Frame& frame);
// The bubble shape, the receipt rows and the turn's thread viewport.
void receiptAndTurnChecks(Frame& frame);
// The channel tag beside a history bubble.
void channelTagChecks(Frame& frame);
// The history window and the deep scrollback.
void historyWindowChecks(Frame& frame);
// The user bubble's presence levels.
void presenceChecks(Frame& frame);
// Escape rounds 3 to 5 and join treatments 3 to 5.
void escapeRoundAndJoinTreatmentChecks(Frame& frame);
// Escape round 5's keycaps, the join alignment, the message cap and the lab gap.
void keycapAlignCapAndGapChecks(Frame& frame);
// The entry-row font, the sign-off scene, the sent scenes and the sign-off meeting card.
void signOffChecks(Frame& frame);
// The stage view's hit testing.
void stageChecks(Frame& frame);
// The film lab's gates on a normal surface.
void filmGateChecks(Frame& frame);
// The thread window: resting, opened, on short displays.
void threadWindowChecks(Frame& frame);
// The draft preview's growth to twenty lines and the raised ceiling.
void draftGrowthChecks(Frame& frame);
// The squeezed and measured previews and the floor under pressure.
void draftSqueezeChecks(Frame& frame);
// The open draft editor's height.
void draftEditorChecks(Frame& frame);
// The voice column, the question bubble, the meeting row and the presence styles.
void voiceBubbleMeetingChecks(Frame& frame);
// The reply panel's overflow rules: a crowded payload, two maximal ones and a seeded sweep.
void overflowChecks(Frame& frame);
// The send dot, the receipt detail and the queued bubbles of the thinking state.
void sendDotAndQueueChecks(Frame& frame);
// The queued bubbles while an answer streams, and ten long ones clamped.
void queueInReplyChecks(Frame& frame);
// The queued line's ink and the canonical send bubble's colours.
void queuedInkChecks(Frame& frame);
// The film lab's row resolve.
void filmRowResolveChecks(Frame& frame);

} // namespace notch::selfcheck

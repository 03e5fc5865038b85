#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that read the reply and the conversation thread as text on live
// surfaces, and the draft card's static rules around them.
namespace notch::selfcheck {

// When the draft card opens as a writable box, and the key and prefill of its editor.
void draftOpeningChecks(Frame& frame);
// The open draft editor of a live surface across rebuilds, a discard and a new revision.
void liveDraftEditorChecks(Frame& frame);
// Which busy marks a draft card understands.
void draftBusyChecks(Frame& frame);
// When the draft box holds unsaved work.
void draftDirtyChecks(Frame& frame);
// How many characters the draft box admits.
void draftCapChecks(Frame& frame);
// The pending glyph, the working line in the island and the reply slot, and the
// indicator in an open thread, on pure layouts.
void pendingAndWorkingChecks(Frame& frame);
// The receipt stamp's readers: the host's instant, its fallbacks, the fixture clock.
void receiptReaderChecks(Frame& frame);
// The receipt stamp a live surface shows as receipts are pushed, replayed and dropped.
void receiptControllerChecks(Frame& frame);
// The streamed reply's tail update, its cost per delta and the thread's measuring.
void deltaChecks(Frame& frame);
// The reply's copy affordances: control set, chip, label padding, copied text, keys.
void copyChecks(Frame& frame);
// The thread selection's pure rules: ranges, copy text and cap, presses, splices, autoscroll.
void selectionRuleChecks(Frame& frame);
// The notification context list on layouts: panel, compose, queue, editor, floor and cap.
void notifContextLayoutChecks(Frame& frame);
// The notification context list on live surfaces: editor, scroll offset, deltas, edge rules.
void notifContextLiveChecks(Frame& frame);
// The pending row an open thread builds on a live surface, and what takes it down.
void pendingThreadIndicatorChecks(Frame& frame);
// The open thread's pending row on a live surface, then the working line's
// replacement as a blanking-sized morph that keeps the island's content.
void workingMorphChecks(Frame& frame);
// The open thread as a reading window: where it parks the reader and how the stream moves him.
void threadReaderChecks(Frame& frame);
// The thread's wrapped rows and labels, the rows built as views and older pages spliced in.
void threadRowResidencyChecks(Frame& frame);
// The thread selection on a live thread surface: highlight, eviction, copy, whole thread, streaming.
void threadSelectionLiveChecks(Frame& frame);
// The tag of a spoken turn that came in through another channel.
void viaChecks(Frame& frame);

} // namespace notch::selfcheck

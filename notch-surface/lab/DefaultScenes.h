#pragma once

namespace notch {

class SnapshotRun;

// The default catalogue of fixture scenes, in catalogue order.
void defaultScenes(SnapshotRun& run);
// The default run's end: a reset compose row and dictation, then the companion
// face sheet and fixture pictures.
void closeDefaultRun(SnapshotRun& run);

// The catalogue's opening: the resting and virtual island, the reply and
// compose-row options, the drop panel, a notification with a link and the narrow
// bead; it ends back on the physical notch.
void firstScenes(SnapshotRun& run);

// Typography, reply widths, compose-row and escape treatments, meeting and
// reminder cards, join controls, the sent receipt, the thread and presence
// styles; three of them over the whole painted screen.
void typographyStudies(SnapshotRun& run);

// The materials over the painted screen: solid, dark glass, pearl, clear and
// paper in the reply, working and notification states, the automatic material
// in either appearance and pearl under reduced transparency.
void materialStudies(SnapshotRun& run);

// Buttons and rows held and hovered, and the thread opened, scrolled and
// closed, on a dark and a light ground.
void pressSequences(SnapshotRun& run);

// Escape keycaps, meeting cards with a join control, reply spacings, the
// compose field's font and the first production receipt.
void keycapJoinGapStudies(SnapshotRun& run);

// The production rows: sent receipts, typed turns, markdown, long drafts and the
// draft editor, the thread at rest and scrolled, the selectable bubble, compose
// states, notification lists, honest errors and the meeting card.
void productionRowScenes(SnapshotRun& run);

// The lettered set: rest and notice states, one voice turn to its receipt,
// notification and error cards, a second turn, growing threads, and drafts on
// three channels.
void letteredScenes(SnapshotRun& run);

// Frame strips: every working glyph, the swallow of a reply into the notch,
// the listening wave winding down and the working-line vocabulary.
void animationStrips(SnapshotRun& run);

// The neo design: rest, invitation, listening, the heartbeat, queued lines,
// receipts, aged notifications, reduced motion and two whole-screen pictures.
void neoScenes(SnapshotRun& run);

// The compose row under the cap whisper, with selections and an error, the
// field at every height, and the row's dictation states.
void composeDictationScenes(SnapshotRun& run);

} // namespace notch

#pragma once

namespace notch {

class SnapshotRun;

// The default catalogue of fixture scenes, in catalogue order.
void defaultScenes(SnapshotRun& run);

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

} // namespace notch

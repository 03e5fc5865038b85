#pragma once

namespace notch {

class SnapshotRun;

// The default catalogue of fixture scenes, in catalogue order.
void defaultScenes(SnapshotRun& run);

// The catalogue's opening: the resting and virtual island, the reply and
// compose-row options, the drop panel, a notification with a link and the narrow
// bead; it ends back on the physical notch.
void firstScenes(SnapshotRun& run);

} // namespace notch

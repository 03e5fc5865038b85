#pragma once

namespace notch {

class SnapshotRun;

// The face run: the companion design's face sheet and fixture pictures.
void faceRun(SnapshotRun& run);

// The logo run: the logo's motion asset frame by frame.
void logoRun(SnapshotRun& run);

} // namespace notch

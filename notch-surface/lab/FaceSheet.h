#pragma once

namespace notch {

class SnapshotRun;

// The companion face sheet: every face clip posed in cells of four sizes.
void renderFaceSheet(SnapshotRun& run);

} // namespace notch

#pragma once

namespace notch {

class SnapshotRun;

// The companion design's fixture pictures, with the first-run proof.
void renderCompanionFixtures(SnapshotRun& run);

} // namespace notch

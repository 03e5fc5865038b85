#include "notch-surface/lab/MotionRuns.h"

#include "notch-surface/lab/SnapshotRun.h"

namespace notch {

// The face sheet and the companion fixtures are not drawn by this build yet.
void faceRun(SnapshotRun& run) {
    run.send({{"t", "config"}, {"tokens", {{"design", "companion"}, {"reducedMotion", true}}}});
}

// The logo's sheets, parity file and strips are not drawn by this build yet.
void logoRun(SnapshotRun&) {}

} // namespace notch

#include "notch-surface/lab/MotionRuns.h"

#include "notch-surface/lab/CompanionFixtureRenders.h"
#include "notch-surface/lab/FaceSheet.h"
#include "notch-surface/lab/SnapshotRun.h"

namespace notch {

void faceRun(SnapshotRun& run) {
    run.send({{"t", "config"}, {"tokens", {{"design", "companion"}, {"reducedMotion", true}}}});
    renderFaceSheet(run);
    renderCompanionFixtures(run);
}

// The logo's sheets, parity file and strips are not drawn by this build yet.
void logoRun(SnapshotRun&) {}

} // namespace notch

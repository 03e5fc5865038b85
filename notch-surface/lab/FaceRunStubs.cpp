#include "notch-surface/lab/CompanionFixtureRenders.h"
#include "notch-surface/lab/FaceSheet.h"

namespace notch {

// Placeholders until the face sheet and the companion fixtures are drawn:
// they write nothing.
void renderFaceSheet(SnapshotRun&) {}
void renderCompanionFixtures(SnapshotRun&) {}

} // namespace notch

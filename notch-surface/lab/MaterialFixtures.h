#pragma once

#include "notch-surface/wire/NotchMaterial.h"
#include "platform/core/Json.h"

#include <string>

namespace notch {

class SnapshotRun;

// The material scenes' inputs: the "config" message that switches the surface
// to a material, and the reply payloads the material pictures show.

// The lab's logo and font folders (empty paths where none is found), its
// colours and fonts, the material, the reduced-transparency flag and reduced
// motion, always all five token keys; no strings, so the run's stay.
platform::Json materialMessage(NotchMaterial material, bool reducedTransparency);
// Sends `materialMessage` to the run's surface.
void pushMaterial(SnapshotRun& run, NotchMaterial material, bool reducedTransparency);

// The default ask and digest with the picked typography and row picks, then `extra`.
platform::Json materialPayload(const platform::Json& extra = platform::Json::object());
// The default ask and digest on the production row at 580 points with
// markdown, then `extra`. `name` is the scene's, for the reader of the table.
platform::Json productionScene(const std::string& name, const platform::Json& extra = platform::Json::object());

// The full-screen study picture `file`: the study crop, in the material the
// surface's tokens resolve to.
void studyPicture(SnapshotRun& run, const std::string& file);

} // namespace notch

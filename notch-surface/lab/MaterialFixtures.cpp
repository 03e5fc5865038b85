/*
 * Builds the config messages and reply payloads of the material scenes, sends the former and takes
 * the study pictures. Payloads are layered with fixtures::merged, the caller's `extra` last.
 */
#include "notch-surface/lab/MaterialFixtures.h"

#include "notch-surface/lab/FullScreenFrame.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SnapshotRun.h"

namespace notch {

platform::Json materialMessage(NotchMaterial material, bool reducedTransparency) {
    platform::Json tokens = fixtures::labTokens();
    // Assigning through operator[] replaces a value that labTokens already gave under the same
    // key, so these three are settled here whatever the base holds.
    tokens["material"] = rawValue(material);
    tokens["reducedTransparency"] = reducedTransparency;
    tokens["reducedMotion"] = true;
    return fixtures::labConfig(std::move(tokens));
}

void pushMaterial(SnapshotRun& run, NotchMaterial material, bool reducedTransparency) {
    run.send(materialMessage(material, reducedTransparency));
}

platform::Json materialPayload(const platform::Json& extra) {
    platform::Json payload = {{"transcript", fixtures::labQuestion}, {"replyText", fixtures::labReply}};
    payload = fixtures::merged(std::move(payload), fixtures::pickedTypography());
    payload = fixtures::merged(std::move(payload), fixtures::rowPicks());
    return fixtures::merged(std::move(payload), extra);
}

// The name has no effect on the result: two scenes with the same `extra` get equal payloads.
platform::Json productionScene(const std::string&, const platform::Json& extra) {
    return fixtures::merged(
        {{"transcript", fixtures::labQuestion}, {"replyText", fixtures::labReply}, {"typeRow", true}, {"_w", 580}, {"_md", true}},
        extra);
}

} // namespace notch

namespace notch {

void studyPicture(SnapshotRun& run, const std::string& file) {
    // The material is read from the tokens at the moment of the call, so the config or a faked
    // appearance has to be in place first.
    run.renderFullScreen(file, run.surface().tokens().effectiveMaterial(), FullScreenFrame::studyCrop);
}

} // namespace notch

/*
 * Pictures the surface in one material after another, mostly with the same content so that the
 * material is what differs. A scene pushes the config, sends the view and takes the study picture,
 * in that order, because the picture reads its material from the surface's tokens. The automatic
 * material also depends on the system's appearance, which is written in by hand so that the
 * pictures do not depend on the machine.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MaterialFixtures.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"

#include <string>

namespace notch {

namespace {

using platform::Json;

void materialScene(SnapshotRun& run, const std::string& file, NotchMaterial material, const std::string& turnPrefix,
                   const std::string& state, Json payload) {
    pushMaterial(run, material, false);
    // The turn id is the prefix followed by the material's raw value, so scenes that share a
    // prefix still get a turn for each material.
    run.sendView(turnPrefix + std::string(rawValue(material)), state, std::move(payload));
    studyPicture(run, file);
}

// The appearance the automatic material follows, written into the surface and
// its view directly; `material` also sets the view's material from it.
void fakeAppearance(SnapshotRun& run, bool light, bool material) {
    Tokens& tokens = SurfaceLabAccess::tokens(run.surface());
    tokens.systemPrefersLight = light;
    NotchView& view = SurfaceLabAccess::view(run.surface());
    // The view has its own tokens, so the surface's are copied over; changing the surface's alone
    // would leave the view with the old appearance.
    view.tokens = tokens;
    // Resolved after systemPrefersLight is written, so an automatic material follows the new
    // appearance.
    if (material) view.material = tokens.effectiveMaterial();
}

} // namespace

void materialStudies(SnapshotRun& run) {
    materialScene(run, "M-A-solid.png", NotchMaterial::solid, "m6", "reply", materialPayload());
    materialScene(run, "M-B-dark-glass.png", NotchMaterial::darkGlass, "m6", "reply", materialPayload());
    materialScene(run, "M-C-pearl.png", NotchMaterial::pearl, "m6", "reply", materialPayload());
    materialScene(run, "M-D-clear-glass.png", NotchMaterial::clear, "m6", "reply", materialPayload());
    // Shared by M-H and M-I; materialScene takes its payload by value, so each call works on a
    // copy.
    const Json working = materialPayload({{"workingLine", "Checking your calendar for Thursday"}});
    materialScene(run, "M-H-pearl-working.png", NotchMaterial::pearl, "m7", "thinking", working);
    materialScene(run, "M-I-dark-glass-working.png", NotchMaterial::darkGlass, "m7", "thinking", working);

    // Has to precede fakeAppearance, which resolves the view's material from the tokens and needs
    // the automatic one there.
    pushMaterial(run, NotchMaterial::automatic, false);
    fakeAppearance(run, false, true);
    run.sendView("m6autoDark", "reply", materialPayload());
    studyPicture(run, "M-F-auto-dark.png");
    // Only the appearance changes; the automatic material pushed above still holds, so no second
    // config is sent.
    fakeAppearance(run, true, true);
    run.sendView("m6autoLight", "reply", materialPayload());
    studyPicture(run, "M-G-auto-light.png");
    // The later scenes see the dark appearance again.
    fakeAppearance(run, false, false);

    // Pearl with the payload of M-C, but with reducedTransparency on and a turn id of its own, so
    // the two pictures can be set side by side.
    pushMaterial(run, NotchMaterial::pearl, true);
    run.sendView("m6rt", "reply", materialPayload());
    studyPicture(run, "M-E-pearl-reduced-transparency.png");

    materialScene(run, "M-J-paper.png", NotchMaterial::paper, "m8", "reply", productionScene("M-J-paper.png"));
    materialScene(run, "M-K-solid.png", NotchMaterial::solid, "m8", "reply", productionScene("M-K-solid.png"));
    pushMaterial(run, NotchMaterial::paper, false);
    run.sendView("m8notif", "notif", {{"items", fixtures::unreadNotices()}});
    studyPicture(run, "M-L-paper-notifications.png");
}

} // namespace notch

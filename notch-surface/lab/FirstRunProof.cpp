/*
 * Proves on a live surface that the first-run face animates by itself. It hides the separate face
 * view, clears both display flags, then moves the logo clock and looks for a redraw; the two
 * verdicts end up in one JSON record.
 */
#include "notch-surface/lab/FirstRunProof.h"

#include "notch-surface/surface/SurfaceLabAccess.h"

namespace notch {

FirstRunProof FirstRunProof::take(Surface& surface) {
    NotchView& view = SurfaceLabAccess::view(surface);
    VeskFaceView& face = *view.faceView;
    face.setHidden(true);
    view.setNeedsDisplay(false);
    face.setNeedsDisplay(false);

    FirstRunProof proof;
    // With the face view hidden, only the first-run panel's own face can keep the clock.
    proof.keepsClock = surface.snapshot().layout.companion.has_value() && view.faceAsset->motion &&
                       (!face.isHiddenOrHasHiddenAncestor() || surface.companionFirstRunLogoRect().has_value());
    // The flags must be clear by now, or an earlier repaint request would pass for this one.
    view.logoTime = probeTime;
    surface.repaintLogos();
    proof.repainted = view.needsDisplay() && face.motionTime == probeTime;
    return proof;
}

platform::Json FirstRunProof::line() const {
    return {{"t", "snapshot-proof"}, {"firstRunKeepsClockWithoutEar", keepsClock}, {"firstRunFaceRepainted", repainted}};
}

} // namespace notch

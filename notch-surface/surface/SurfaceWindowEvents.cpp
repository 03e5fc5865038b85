// What the window system tells the surface: the application or the window lost
// the keyboard, the window's visibility changed, the live call's field ended
// its editing.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"
#include "platform/ui/WindowConstants.h"

namespace notch {

void Surface::appResignedActive() {
    // A window that was never allowed the keyboard had nothing to give up.
    if (!window_->allowKey) return;
    dictationFocusLeft();
    draftFocusLeft();
}

void Surface::windowDidResignKey(platform::Window&) { appResignedActive(); }

void Surface::draftFocusLeft() {
    if (runMode == RunMode::normal && editEndedFires(snapshot_.editingDraft, window_->allowKey))
        emitTyped("editEnded", platform::Json::object());
    if (snapshot_.editingDraft && !draftOpensEditable(snapshot_.payload)) {
        snapshot_.editingDraft = false;
        relayout(false, false, std::nullopt, false, false);
        rebuildControls();
    }
    endKeyIfNeeded();
}

void Surface::controlTextDidEndEditing(platform::TextField&) { draftEditorBlurred(); }

void Surface::windowDidChangeOcclusionState(platform::Window&) {
    const bool visible = (window_->occlusionState() & platform::OcclusionState::visible) != 0;
    if (presence_.lastOcclusionVisible == visible) return;
    presence_.lastOcclusionVisible = visible;
    if (visible) restoreStalledContentAlpha();
    syncLogoDriver();
    if (runMode == RunMode::normal) emitTyped("occlusion", {{"visible", visible}});
}

void Surface::restoreStalledContentAlpha() {
    if (view_->inlineAlpha >= 1 && content_->alphaValue() >= 1) return;
    // A spring that stepped a moment ago is still fading the content in.
    if (springRunning() && loop_.clock().mediaTime() - spring_.lastTick <= stalledSpringSec) return;
    jumpToTarget();
}

} // namespace notch

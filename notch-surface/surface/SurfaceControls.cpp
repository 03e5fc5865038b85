// Controls, rows and reactions rebuilt from the layout and the payload.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"

namespace notch {

// Until the control builder arrives, the rebuild hands the painted view what it
// draws by itself: the control frames, the working line, the queued stack and
// the companion shape.
void Surface::rebuildControls() {
    ++rides_.rebuildCount;
    auto payload = effectivePayload();
    view_->controls = snapshot_.layout.controls;
    const auto* line = memberOf(payload, "workingLine");
    view_->workingLine = line ? NotchView::workingLineText(*line) : std::string();
    view_->queuedLines = QueuedLine::stack(payload);
    view_->companionDrawn = snapshot_.layout.companion;
    view_->companionView = tokens_.isCompanion() ? CompanionView::from(payload) : std::nullopt;
    view_->setNeedsDisplay(true);
    syncReactionMounts();
    syncLogoDriver();
    syncCompanion();
}

void Surface::syncReactionMounts() {}

} // namespace notch

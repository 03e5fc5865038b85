// Controls, rows and reactions rebuilt from the layout and the payload.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>

namespace notch {

// Until the control builder arrives, the rebuild hands the painted view what it
// draws by itself: the control frames, the working line, the queued stack and
// the companion shape.
void Surface::rebuildControls() {
    ++rides_.rebuildCount;
    releaseArrivalFades();
    rides_.pinnedRest.clear();
    auto payload = effectivePayload();
    view_->controls = snapshot_.layout.controls;
    const auto* line = memberOf(payload, "workingLine");
    view_->workingLine = line ? NotchView::workingLineText(*line) : std::string();
    view_->queuedLines = QueuedLine::stack(payload);
    noteQueuedInk(view_->queuedLines);
    kickDocRides();
    view_->companionDrawn = snapshot_.layout.companion;
    view_->companionView = tokens_.isCompanion() ? CompanionView::from(payload) : std::nullopt;
    view_->setNeedsDisplay(true);
    capturePinnedRest();
    syncReactionMounts();
    syncLogoDriver();
    syncCompanion();
}

void Surface::syncReactionMounts() {}

bool Surface::threadAtBottom() const {
    auto* thread = reader_.threadScroll.get();
    if (!thread || !thread->documentView()) return true;
    const auto clip = thread->contentView().bounds();
    return clip.minY() >= thread->documentView()->frame().height - clip.height - 1;
}

void Surface::scrollThreadToBottom() {
    auto* thread = reader_.threadScroll.get();
    if (!thread || !thread->documentView()) return;
    thread->scrollTo({0, std::max(thread->documentView()->frame().height - thread->contentView().bounds().height, 0.0)});
}

} // namespace notch

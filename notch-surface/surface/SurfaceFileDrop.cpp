// Files dragged onto the notch: whether a drag may drop here, the drop hover
// that turns the surface into a drop target, and the drop itself.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"
#include "platform/ui/Pasteboard.h"

namespace notch {
namespace {

// The notch takes drops a little beyond its sides, where the painted shape may be transparent.
constexpr double notchDropSlack = 8;
constexpr double paintedAlpha = 0.05;

} // namespace

bool Surface::restTakesDrops(bool restHidden, bool bodyOut) { return !restHidden || bodyOut; }

bool Surface::dragRegionEligible(bool onPaintedShape, bool inNotchFootprint) { return onPaintedShape || inNotchFootprint; }

bool Surface::dragEligible(const platform::DraggingInfo& info) const {
    if (runMode != RunMode::normal || presence_.hidden) return false;
    if (!restTakesDrops(presence_.restHidden, presence_.restBodyOut)) return false;
    if (!info.pasteboard || info.pasteboard->filePaths().empty()) return false;
    platform::Point p = view_->convertFrom(info.locationInWindow, nullptr);
    const platform::Path& shape = view_->shapePath;
    const bool onPaint = !shape.isEmpty() && view_->surfaceAlpha > paintedAlpha && shape.contains(p);
    return dragRegionEligible(onPaint, snapshot_.layout.notch.insetBy(-notchDropSlack, 0).contains(p));
}

void Surface::beginDropHover() {
    if (assets_.dropActive) return;
    assets_.dropActive = true;
    view_->dropActive = true;
    emitTyped("dragState", {{"over", true}});
    if (snapshot_.state == SurfaceState::dormant) applyDropTargetBar();
    view_->setNeedsDisplay(true);
    syncCursor();
}

void Surface::endDropHover() {
    if (!assets_.dropActive) return;
    assets_.dropActive = false;
    view_->dropActive = false;
    emitTyped("dragState", {{"over", false}});
    // The bar grown for the drop relaxes back to its rest.
    if (snapshot_.state == SurfaceState::dormant) relayout(true, false, std::nullopt, false, false);
    view_->setNeedsDisplay(true);
    syncCursor();
}

unsigned Surface::draggingEntered(const platform::DraggingInfo& info) {
    if (!dragEligible(info)) return platform::DragOperation::none;
    beginDropHover();
    return platform::DragOperation::copy;
}

unsigned Surface::draggingUpdated(const platform::DraggingInfo& info) {
    if (!dragEligible(info)) {
        endDropHover();
        return platform::DragOperation::none;
    }
    beginDropHover();
    return platform::DragOperation::copy;
}

void Surface::draggingExited(const platform::DraggingInfo&) { endDropHover(); }

void Surface::draggingEnded(const platform::DraggingInfo&) { endDropHover(); }

bool Surface::prepareForDragOperation(const platform::DraggingInfo& info) { return assets_.dropActive || dragEligible(info); }

bool Surface::performDragOperation(const platform::DraggingInfo& info) {
    if (runMode != RunMode::normal) return false;
    std::vector<std::string> paths = info.pasteboard ? droppedPaths(info.pasteboard->fileUrls()) : std::vector<std::string>{};
    // The host hears the hover end before it hears of the files.
    endDropHover();
    emitFileDrop(paths);
    return !paths.empty();
}

} // namespace notch

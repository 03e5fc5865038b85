// The notch view's pointer input: where clicks fall through and where they go.
#include "notch-surface/view/NotchView.h"

#include "platform/ui/TrackingArea.h"

namespace notch {

// Only the dormant state can let input through; any other state takes it. At rest, a virtual
// island and the rest, hover and status companions block only while restHidden is set. With no
// companion drawn, or any other companion state, a dormant surface without a virtual island blocks
// outright.
bool NotchView::restBlocksInput() const {
    if (drawState != SurfaceState::dormant) return false;
    if (virtualIsland) return restHidden;
    if (!companionDrawn) return true;
    switch (*companionDrawn) {
    case CompanionDrawn::rest:
    case CompanionDrawn::hover:
    case CompanionDrawn::status: return restHidden;
    default: return true;
    }
}

platform::View* NotchView::hitTest(platform::Point pointInSuperview) {
    platform::Point p = superview() ? convertFrom(pointInSuperview, superview()) : pointInSuperview;
    // The path is tested in this view's own coordinates, hence the conversion above, while the
    // base class gets the original superview point. The negated comparison also turns away a NaN
    // alpha.
    if (!(surfaceAlpha > 0.05) || restBlocksInput() || !shapePath.contains(p)) return nullptr;
    return platform::View::hitTest(pointInSuperview);
}

void NotchView::mouseDown(const platform::Event& event) {
    if (!surface) return;
    platform::Point p = convertFrom(event.locationInWindow, nullptr);
    // A control-click is offered as a context menu first, and if refused carries on as an ordinary
    // press. viewClicked runs only when beginNotchPress declines.
    if (event.has(platform::ModifierFlags::control) && surface->companionContextMenu(p)) return;
    if (surface->beginNotchPress(p, event.clickCount)) return;
    surface->viewClicked(p, event.clickCount);
}

void NotchView::rightMouseDown(const platform::Event& event) {
    if (surface && surface->companionContextMenu(convertFrom(event.locationInWindow, nullptr))) return;
    platform::View::rightMouseDown(event);
}

void NotchView::scrollWheel(const platform::Event& event) {
    if (surface) surface->handleScroll(event);
}

void NotchView::updateTrackingAreas() {
    platform::View::updateTrackingAreas();
    // The ids are copied out first so that no area is removed while the list is being walked.
    std::vector<std::uint64_t> ids;
    for (const auto& area : trackingAreas()) ids.push_back(area.id);
    for (auto id : ids) removeTrackingArea(id);
    namespace options = platform::TrackingOptions;
    addTrackingArea(bounds(), options::mouseEnteredAndExited | options::mouseMoved | options::activeAlways);
}

void NotchView::mouseMoved(const platform::Event&) {
    if (surface) surface->syncCursor();
}

void NotchView::mouseExited(const platform::Event&) {
    if (surface) surface->syncCursor();
}

} // namespace notch

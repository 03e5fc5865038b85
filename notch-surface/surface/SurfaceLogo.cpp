// The logo driver: one shared logo time, advanced at the frame rate while an
// animated logo is on screen, repainting only where the logo shows.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"
#include "platform/ui/WindowConstants.h"

#include <algorithm>

namespace notch {

double Surface::logoElapsed = 0;

namespace {

constexpr double restLogoInset = 16;
constexpr double restLogoMin = 12;
constexpr double restLogoMax = 20;
constexpr double drawnAlpha = 0.001;

} // namespace

std::vector<platform::Rect> Surface::logoRects() const {
    std::vector<platform::Rect> rects;
    const auto state = snapshot_.state;
    const bool islandRest = view_->virtualIsland && !view_->restHidden &&
                            (state == SurfaceState::dormant || (state == SurfaceState::notif && view_->controls.count("sliver")));
    if (!view_->companionDrawn && (state == SurfaceState::hint || islandRest)) {
        const auto& bar = view_->currentBar;
        double side = std::clamp(bar.height - 6, restLogoMin, restLogoMax);
        rects.push_back({bar.minX() + restLogoInset, (bar.height - side) / 2, side, side});
    }
    if (tokens_.workingGlyph == WorkingGlyph::corvane) {
        std::optional<platform::Rect> glyph;
        if (state == SurfaceState::thinking) glyph = snapshot_.layout.control("logo");
        if (state == SurfaceState::reply) glyph = snapshot_.layout.control("pendingOrb");
        if (glyph) rects.push_back(*glyph);
    }
    return rects;
}

bool Surface::threadLogoVisible() const {
    if (tokens_.workingGlyph != WorkingGlyph::corvane) return false;
    const auto* row = reader_.pendingRowView.get();
    return row && !row->isHiddenOrHasHiddenAncestor() && !row->visibleRect().isEmpty();
}

std::optional<platform::Rect> Surface::companionFirstRunLogoRect() const {
    if (!snapshot_.layout.companion || !(view_->surfaceAlpha > drawnAlpha)) return std::nullopt;
    auto face = view_->controls.find("cmp.first.face");
    if (face == view_->controls.end() || face->second.intersection(view_->currentBar).isEmpty()) return std::nullopt;
    return face->second;
}

bool Surface::logoShouldAnimate() const {
    if (runMode != RunMode::normal || presence_.hidden) return false;
    if (!window_->isVisible() || !(window_->occlusionState() & platform::OcclusionState::visible)) return false;
    if (tokens_.reducedMotion) return false;
    if (view_->surfaceAlpha > drawnAlpha && view_->logo && (!logoRects().empty() || threadLogoVisible())) return true;
    if (!view_->companionDrawn || !view_->faceAsset->motion) return false;
    return !view_->faceView->isHidden() || companionFirstRunLogoRect().has_value();
}

void Surface::syncLogoDriver() {
    // Under reduced motion the logo rests on its first frame.
    if (tokens_.reducedMotion) {
        view_->logoTime = 0;
        repaintLogos();
    }
    if (!logoShouldAnimate()) {
        stopLogoDriver();
        return;
    }
    if (!logoDriver_.running()) clocks_.lastLogoTick = loop_.clock().mediaTime();
    view_->logoTime = logoElapsed;
    repaintLogos();
    logoDriver_.start(weakly([](Surface& s) { s.logoLinkTick(); }));
}

void Surface::stopLogoDriver() {
    clocks_.lastLogoTick.reset();
    logoDriver_.stop();
}

void Surface::logoLinkTick() {
    if (!logoShouldAnimate()) {
        stopLogoDriver();
        return;
    }
    double now = loop_.clock().mediaTime();
    if (clocks_.lastLogoTick) logoElapsed += std::max(now - *clocks_.lastLogoTick, 0.0);
    clocks_.lastLogoTick = now;
    view_->logoTime = logoElapsed;
    repaintLogos();
}

void Surface::repaintLogos() {
    auto& face = *view_->faceView;
    face.motionTime = view_->logoTime;
    auto firstRun = companionFirstRunLogoRect();
    if (view_->companionDrawn && view_->faceAsset->motion && (!face.isHidden() || firstRun)) face.setNeedsDisplay(true);
    if (firstRun) view_->setNeedsDisplayInRect(firstRun->insetBy(-1, -1));
    for (const auto& rect : logoRects()) view_->setNeedsDisplayInRect(rect.insetBy(-1, -1));
    if (threadLogoVisible()) reader_.pendingRowView.get()->setNeedsDisplay(true);
}

} // namespace notch

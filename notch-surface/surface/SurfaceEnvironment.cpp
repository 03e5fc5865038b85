// Host link and environment: config, material, appearance, accessibility,
// screens, the menu-bar reach, geometry and the magnet shape.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/HistoryThread.h"
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/wire/ConfigTokens.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/Workspace.h"
#include "platform/ui/WindowServer.h"

#include <cmath>

namespace notch {

namespace {

// Carries changes in the host's config and the system's settings into the tokens, the material
// view, the layout and the window. The transparency and appearance handlers compare with the
// stored value, stop if nothing changed, and otherwise update the tokens, the view, the material,
// the layout and the controls in that order. applyGeometry instead computes the layout itself,
// places the window and jumps to the new shape. It shares resolveScreen with menuBarRead, so both
// work from the same choice of screen.
constexpr double virtualNotchHeightMax = 34;
// A surface alpha from this value up counts as painted. materialHiddenAtRest and applyMaterial
// both test against it, so they agree on the limit.
constexpr double paintedAlpha = 0.05;

bool drawsAtRest(std::optional<CompanionDrawn> drawn) {
    return drawn && (*drawn == CompanionDrawn::rest || *drawn == CompanionDrawn::hover || *drawn == CompanionDrawn::status);
}

platform::Appearance appearanceOf(EffectAppearance appearance) {
    return appearance == EffectAppearance::aqua ? platform::Appearance::aqua : platform::Appearance::darkAqua;
}

} // namespace

// The fonts of "fontsPath" are registered first (once per run), so the rebuilt
// tokens find the brand fonts they name.
void Surface::applyConfig(const platform::Json& message) {
    // The new tokens are worked out from the old ones, then copied to the view. This method itself
    // starts no relayout and does not reapply the material.
    tokens_ = tokensAfterConfig(message, tokens_);
    copyTokensToView();
}

bool Surface::materialHiddenAtRest(SurfaceState state, bool virtualIsland, bool dropActive, double surfaceAlpha) {
    // All four conditions must hold. A dormant surface at a real notch with no drop is hidden at
    // alpha 0.04 but not at 0.05.
    return state == SurfaceState::dormant && !virtualIsland && !dropActive && surfaceAlpha < paintedAlpha;
}

std::optional<platform::Rect> Surface::notchJunctionScope(bool virtualIsland, bool lightSurface, const platform::Rect& notch) {
    if (!virtualIsland && lightSurface) return notch;
    return std::nullopt;
}

void Surface::applyMaterial() {
    auto material = tokens_.effectiveMaterial();
    bool show = false;
    if (runMode == RunMode::normal && isGlass(material)) {
        // Outside the dormant state glass always shows. At rest it needs a virtual island or a
        // drawn companion that is not hidden, an active drop, or a painted alpha.
        show = snapshot_.state != SurfaceState::dormant ||
               (!view_->restHidden && (view_->virtualIsland || drawsAtRest(view_->companionDrawn))) || assets_.dropActive ||
               view_->surfaceAlpha >= paintedAlpha;
    }
    if (!show) {
        materialView_->setHidden(true);
        // Cleared here because updateMaterialMask returns early while the view is hidden.
        materialView_->setMaskOutline(std::nullopt);
        return;
    }
    materialView_->material = effectMaterial(material);
    materialView_->appearance = appearanceOf(effectAppearance(material));
    // Must come before the mask update, which does nothing for a hidden view.
    materialView_->setHidden(false);
    updateMaterialMask();
}

void Surface::updateMaterialMask() {
    if (materialView_->isHidden()) return;
    auto bounds = materialView_->bounds();
    // A view of at most one unit in either direction, or an empty path, gets no outline.
    if (bounds.width > 1 && bounds.height > 1 && !view_->shapePath.isEmpty()) {
        materialView_->setMaskOutline(view_->shapePath);
    } else {
        materialView_->setMaskOutline(std::nullopt);
    }
}

void Surface::accessibilityDisplayOptionsChanged() {
    const auto& workspace = application_.workspace();
    // This part does not return, so a change of motion and one of transparency arriving together
    // are both applied.
    if (bool reduceMotion = workspace.reduceMotion(); reduceMotion != tokens_.reducedMotion) {
        tokens_.reducedMotion = reduceMotion;
        copyTokensToView();
        syncLogoDriver();
    }
    bool transparency = Tokens::reducedTransparencyAfterOSChange(tokens_.reducedTransparencyPushed, tokens_.reducedTransparency,
                                                                 workspace.reduceTransparency());
    if (transparency == tokens_.reducedTransparency) return;
    tokens_.reducedTransparency = transparency;
    copyTokensToView();
    applyMaterial();
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
}

void Surface::systemAppearanceChanged() {
    bool prefersLight = !application_.workspace().darkAppearance();
    if (prefersLight == tokens_.systemPrefersLight) return;
    tokens_.systemPrefersLight = prefersLight;
    copyTokensToView();
    applyMaterial();
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
}

void Surface::screenParametersChanged() {
    // Applying the geometry rebuilds the controls, so it is held off while the user is in the
    // draft editor.
    if (draftEditFocused()) return;
    // Only the display named by the geometry will do here. The fallbacks of resolveScreen would
    // move the window to another screen while that display is gone.
    if (!exactScreen()) return;
    applyGeometry(geo_, false);
}

std::optional<platform::desktop::Screen> Surface::exactScreen() const {
    for (const auto& screen : application_.screens()) {
        if (static_cast<std::int64_t>(screen.id) == geo_.displayId) return screen;
    }
    return std::nullopt;
}

std::optional<platform::desktop::Screen> Surface::resolveScreen() const {
    if (auto exact = exactScreen()) return exact;
    if (auto main = application_.mainScreen()) return main;
    auto screens = application_.screens();
    if (!screens.empty()) return screens.front();
    return std::nullopt;
}

void Surface::menuBarRead(const std::optional<std::vector<platform::Rect>>& frames) {
    std::optional<double> reach;
    bool unknown = true;
    // Without frames, or with a menu bar that hides itself, the reach is unknown, which is kept
    // apart from a known bar without a reach.
    if (frames && !menuBarReach_.menuBarAutoHides()) {
        unknown = false;
        if (auto screen = resolveScreen()) {
            // The desktop's screen frames are top-left global already, as the frames are.
            reach = MenuBarReach::reach(*frames, screen->frame, geo_.notchX, geo_.notchWidth, geo_.notchHeight);
        }
    }
    const auto& stored = companion_.companionMenuReach;
    // Must be computed before the assignments below, since stored refers to the member itself. A
    // reach appearing or vanishing counts as a change, as does a move of more than half a unit:
    // 100 to 100.4 does not, 100 to 101 does.
    bool reachChanged = reach.has_value() != stored.has_value() || (reach && std::fabs(*reach - *stored) > 0.5);
    bool unknownChanged = unknown != companion_.companionMenuReachUnknown;
    companion_.companionMenuReach = reach;
    companion_.companionMenuReachUnknown = unknown;
    if (!reachChanged && !unknownChanged) return;
    // The new reach is stored in any case, but only a visible companion drawn at rest is laid out
    // again at once.
    if (tokens_.isCompanion() && !presence_.hidden && drawsAtRest(snapshot_.layout.companion)) {
        relayout(true, false, std::nullopt, false, false);
    }
}

void Surface::applyGeometry(const Geometry& geometry, bool) {
    geo_ = geometry;
    // Only a virtual notch is limited: 40 becomes 34 and 30 stays, while a real notch keeps its
    // height.
    if (geo_.isVirtual) geo_.notchHeight = std::min(geo_.notchHeight, virtualNotchHeightMax);
    view_->virtualIsland = geo_.isVirtual;

    auto screen = resolveScreen();
    // Set before the layout is computed, so that the layout works with this screen's scale;
    // without a screen it is 2.
    LayoutEngine::adoptBackingScale(screen ? screen->scale : 2.0);

    snapshot_.layout =
        LayoutEngine::compute(geo_, snapshot_.state, effectivePayload(), snapshot_.replyText, snapshot_.editingDraft, tokens_,
                              companion_.companionMenuReach, companion_.companionMenuReachUnknown, effectiveHistoryStamp());
    view_->companionDrawn = snapshot_.layout.companion;

    if (auto placed = resolveScreen()) {
        auto frame = application_.windowServer().frameOf(*placed);
        const auto& size = snapshot_.layout.windowSize;
        // The window's y plus its height equals the frame's maxY: with a maxY of 900 and a height
        // of 200, y is 700.
        window_->setFrame({frame.x + snapshot_.layout.windowRelX, frame.maxY() - size.height, size.width, size.height}, true);
    }

    // The target must be set before jumpToTarget is called.
    spring_.target = shapeOf(snapshot_.layout);
    jumpToTarget();
    rebuildControls();
    // The layout computed above replaces the drop bar of a dormant surface, so the bar is applied
    // again at the end.
    if (assets_.dropActive && snapshot_.state == SurfaceState::dormant) applyDropTargetBar();
}

void Surface::applyMagnet(bool on) {
    if (on == presence_.magnetOn) return;
    presence_.magnetOn = on;
    // The flag is already stored by now; only the redraw is skipped when the surface is not at
    // rest or a drop is active.
    if (!restsAsDormant() || assets_.dropActive) return;
    if (on) {
        // Set before applyMaterial, which takes a painted alpha as a reason to show glass on a
        // dormant surface.
        view_->surfaceAlpha = 1;
        applyMaterial();
        if (!presence_.hidden) window_->orderFrontRegardless();
    }
    relayout(true, false, std::nullopt, false, false);
}

} // namespace notch

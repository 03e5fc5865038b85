/*
 * Paints the notch in layers inside shapePath: the material, then the resting logo or companion
 * ear, then the inline content. The first layers follow surfaceAlpha or their own opacity, while
 * the inline layer fades as a whole with inlineAlpha. drawInline picks what that layer holds from
 * companionDrawn, falling back to drawStateBody, which goes by drawState. Drop overlay, departures
 * and queued bubbles come last and so lie on top. Positions come mostly from rectangles laid out
 * beforehand in controls, and an element without its rectangle is left out.
 */
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/view/NotchView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notch {
namespace {

using platform::Color;
using platform::FontWeight;
using platform::GraphicsContext;
using platform::Path;
using platform::Rect;

// The surface's alpha scales each material's own opacity, so dark glass at alpha 0.5 is filled at
// 0.35, while solid and paper take the alpha unchanged. The return after the switch covers a value
// outside the listed materials.
Color materialFill(const Tokens& tokens, NotchMaterial material, double alpha) {
    switch (material) {
    case NotchMaterial::automatic:
    case NotchMaterial::darkGlass: return Color::black().withAlpha(0.7 * alpha);
    case NotchMaterial::solid:
    case NotchMaterial::paper: return tokens.surfaceFill().withAlpha(alpha);
    case NotchMaterial::pearl: return Color::white().withAlpha(0.62 * alpha);
    case NotchMaterial::clear: return Color::black().withAlpha(0.3 * alpha);
    }
    return Color::black().withAlpha(0.7 * alpha);
}

Path pill(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

// A table text: the pushed one when the key is there, even empty; else the fallback.
std::string pushedOr(const Tokens& tokens, const std::string& key, const std::string& fallback) {
    auto found = tokens.strings.find(key);
    return found == tokens.strings.end() ? fallback : found->second;
}

} // namespace

namespace {

// The view's fills are laid from its kept coverage for the length of one pass.
class StampedFills {
public:
    StampedFills(GraphicsContext& g, platform::FillStamps& stamps) : g_(g) { g_.useFillStamps(&stamps); }
    // Clearing the pointer here covers each early return in draw, so the context does not keep
    // pointing at this view's stamps after the pass. The context must outlive this object, which
    // holds only a reference.
    ~StampedFills() { g_.useFillStamps(nullptr); }
    StampedFills(const StampedFills&) = delete;
    StampedFills& operator=(const StampedFills&) = delete;

private:
    GraphicsContext& g_;
};

} // namespace

void NotchView::draw(GraphicsContext& g, const Rect&) {
    // Written as a negated comparison so that a NaN alpha also stops the pass.
    if (!(surfaceAlpha > 0.001) || shapePath.isEmpty()) return;
    StampedFills stamped(g, fillStamps);
    g.fill(shapePath, materialFill(tokens, material, surfaceAlpha));
    g.save();
    g.clip(shapePath);

    // The logo gives way to a drawn companion. A hint shows it unconditionally; dormant and notif
    // need a visible island rest, and notif also needs a laid-out sliver.
    bool restingLogo =
        !companionDrawn && (drawState == SurfaceState::hint || (islandRestVisible() && drawState == SurfaceState::dormant) ||
                            (islandRestVisible() && drawState == SurfaceState::notif && controls.count("sliver")));
    if (restingLogo) {
        // The logo keeps 3 pt above and below until the clamp takes over: a 24 pt bar gives an 18
        // pt logo at y 3, a 40 pt bar gives 20 pt at y 10.
        double s = std::clamp(currentBar.height - 6, 12.0, 20.0);
        drawLogo(g, {currentBar.x + 16, (currentBar.height - s) / 2, s, s}, 0.95);
    }
    // Drawn before the inline layer, so the ear does not fade with inlineAlpha.
    if (companionDrawn) drawCompanionEar(g);

    // The restore pairs with the save above; leaving without it would pass the clip on to whatever
    // is drawn next.
    if (!(inlineAlpha > 0.01)) {
        g.restore();
        return;
    }
    if (inlineAlpha >= 1) {
        // At full opacity the layer is drawn in place: a surface-sized group
        // costs more than the rest of a busy frame.
        g.restore();
        // The layer is given the shape itself, so the earlier clip is dropped first. If begin
        // refuses, the save and clip are set up again, because the group path below ends with its
        // own restore and needs the clip when the group is composited.
        if (inlineLayer.begin(g, shapePath)) {
            drawInline(g);
            inlineLayer.end(g);
            return;
        }
        g.save();
        g.clip(shapePath);
    }
    g.beginTransparencyGroup();
    // The group takes the shape's clip once, as it is composited, rather than on every fill.
    g.resetClip();
    drawInline(g);
    g.endTransparencyGroup(inlineAlpha);
    g.restore();
}

void NotchView::drawInline(GraphicsContext& g) {
    Rect shapeBounds = shapePath.bounds();
    if (animMode == 9) drawLogo(g, {shapeBounds.maxX() - 34, (bounds().height - 16) / 2, 16, 16}, 0.55);

    // classic means the state body is drawn. It holds without a companion and for the panel, which
    // adds its switch and empty state on top. The hidden companion draws neither, yet the overlays
    // at the end still run.
    bool classic = true;
    if (companionDrawn) {
        classic = false;
        switch (*companionDrawn) {
        case CompanionDrawn::rest:
        case CompanionDrawn::status:
            drawCompanionShare(g);
            drawCompanionFirstRun(g);
            break;
        case CompanionDrawn::hover:
            drawCompanionShare(g);
            drawCompanionTools(g);
            drawCompanionFirstRun(g);
            break;
        case CompanionDrawn::hidden: break;
        case CompanionDrawn::ptt: drawCompanionPtt(g); break;
        case CompanionDrawn::live: drawCompanionLive(g); break;
        case CompanionDrawn::panel: classic = true; break;
        }
    }
    if (classic) {
        drawStateBody(g);
        // An empty optional compares unequal to panel, so this is skipped when no companion is
        // drawn.
        if (companionDrawn == CompanionDrawn::panel) {
            drawCompanionSwitch(g, "cmp.sw", companionView && companionView->dict ? "dict" : "type");
            if (auto empty = riding("cmp.empty")) drawCompanionEmpty(g, *empty);
        }
    }
    if (dropMock || dropActive) drawDropOverlay(g, shapeBounds);
    drawDepartures(g);
    if (!queuedLines.empty()) drawQueuedBubbles(g, false);
}

void NotchView::drawStateBody(GraphicsContext& g) {
    // Looks a rectangle up without inserting one. The result's emptiness is what decides below
    // whether an element is drawn.
    auto control = [this](const char* key) -> std::optional<Rect> {
        auto found = controls.find(key);
        if (found == controls.end()) return std::nullopt;
        return found->second;
    };
    Color ink = tokens.serifInkColor();
    switch (drawState) {
    case SurfaceState::dormant:
    case SurfaceState::error:
    case SurfaceState::notice: break;
    case SurfaceState::hint:
        if (auto name = control("hintName"))
            DrawnText::drawCentred(g, "Vesk", tokens.uiFont(14, FontWeight::semibold), ink, *name);
        if (auto hotkey = control("hintHotkey"); hotkey && !hotkeyGlyphText.empty())
            DrawnText::drawCentred(g, hotkeyGlyphText, tokens.uiFont(12.5, FontWeight::medium), tokens.inkColor(), *hotkey);
        break;
    case SurfaceState::listening:
        if (auto wave = control("wave")) drawWave(g, *wave, false);
        if (auto text = control("listenText"))
            DrawnText::drawCentred(g, pushedOr(tokens, "listening", "Listening"), tokens.uiFont(13.5, FontWeight::medium), ink,
                                   *text);
        break;
    case SurfaceState::thinking:
        if (auto logoRect = riding("logo")) drawWorkingMarkSwapped(g, *logoRect);
        if (auto text = riding("thinkingText")) drawWorkingTextSwapped(g, *text);
        break;
    case SurfaceState::reply:
        if (auto notch = control("notch"); notch && animMode == 6) drawSwallowMock(g, shapePath.bounds(), *notch);
        if (auto orb = riding("pendingOrb")) arriving(g, "pendingOrb", [&] { drawPendingGlyph(g, *orb, pendingAnimated); });
        if (auto line = riding("workingLine"))
            arriving(g, "workingLine", [&] { drawPendingLineSwapped(g, workingLine, *line, pendingAnimated); });
        break;
    case SurfaceState::notif:
        if (auto sliver = control("sliver")) drawSliver(g, *sliver);
        break;
    }
}

void NotchView::drawSliver(GraphicsContext& g, const Rect& r) const {
    Color ink = tokens.serifInkColor();
    if (isDraftSliver) {
        // The inset leaves at least 2 pt above and below and caps the pill at 20 pt: a 30 pt row
        // is inset by 5 to give 20, a 22 pt row by 2 to give 18.
        Rect p = r.insetBy(2, std::max(2.0, (r.height - 20) / 2));
        if (!(p.width > 6)) return;
        g.fill(pill(p, p.height / 2), tokens.chrome(0.1));
        Rect dot{p.x + 8, p.midY() - 2.5, 5, 5};
        platform::Path oval;
        oval.addEllipse(dot);
        g.fill(oval, ink);
        std::string label = draftSliverLabel.empty() ? "1" : draftSliverLabel;
        // The label is centred in what remains between the dot's right edge and 8 pt short of the
        // pill's end, not in the whole pill.
        DrawnText::drawCentred(g, label, tokens.uiFont(11.5, FontWeight::medium), ink,
                               {dot.maxX(), p.y, p.maxX() - dot.maxX() - 8, p.height});
        return;
    }
    if (sliverCount <= 0) return;
    std::string text = std::to_string(sliverCount);
    double h = std::min(r.height - 4, 20.0);
    // Each digit gets 8 pt plus 14 pt of padding, and the pill is never narrower than it is tall
    // before the cap: 7 gives 22 pt, 12 gives 30 and 123 gives 38. The next line then holds it to
    // the sliver's width less 2 pt, down to zero.
    double w = std::max(h, static_cast<double>(text.size()) * 8 + 14);
    w = std::max(0.0, std::min(w, r.width - 2));
    // A pill of 6 pt or less either way is not drawn.
    if (!(h > 6) || !(w > 6)) return;
    Rect p{r.x + std::max(0.0, (r.width - w) / 2), r.midY() - h / 2, w, h};
    g.fill(pill(p, h / 2), tokens.chrome(0.1));
    DrawnText::drawCentred(g, text, tokens.uiFont(11.5, FontWeight::semibold), ink, p);
}

void NotchView::drawDropOverlay(GraphicsContext& g, const Rect& b) const {
    Rect i = b.insetBy(12, 12);
    // With 12 pt taken off each side, the overlay needs a shape more than 48 pt wide and 38 pt
    // tall. In anything smaller even the scrim is left out.
    if (!(i.width > 24) || !(i.height > 14)) return;
    // The scrim covers the full bounds, and only the dashed outline and label use the inset
    // rectangle.
    g.fillRect(b, tokens.scrim(0.55));
    platform::StrokeStyle dashed;
    dashed.width = 1.5;
    dashed.dashes = {6, 5};
    g.stroke(pill(i, 14), tokens.serifInkColor().withAlpha(0.9), dashed);
    std::string label = pushedOr(tokens, "dropToAttach", "Drop to attach");
    DrawnText::drawCentred(g, label, tokens.uiFont(i.height < 44 ? 12.5 : 13.5, FontWeight::medium), tokens.serifInkColor(),
                           {i.x, i.midY() - 10, i.width, 20});
}

} // namespace notch

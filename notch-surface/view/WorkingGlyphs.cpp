/*
 * Draws the working glyph that the tokens select, at time t inside a rectangle. The orbs built
 * from an OrbFrame share one path: a builder computes the frame, paint strokes its lines, and
 * flushOrbDots fills its dots from back to front. The heartbeat skips that path and fills a single
 * disc. White values are written for a light surface and mirrored for a dark one.
 */
#include "notch-surface/view/NotchView.h"

#include "notch-surface/wire/V4.h"

#include <algorithm>
#include <cmath>

namespace notch {

using platform::GraphicsContext;
using platform::Rect;

void NotchView::drawGlyph(GraphicsContext& g, const Rect& rect, double t) {
    switch (tokens.workingGlyph) {
    // This glyph draws nothing here.
    case WorkingGlyph::corvane: break;
    case WorkingGlyph::orb: drawComposingOrb(g, rect, t); break;
    case WorkingGlyph::siriWave: drawSiriWaveOrb(g, rect, t); break;
    case WorkingGlyph::heartbeat: drawHeartbeatDot(g, rect, t); break;
    case WorkingGlyph::ring: drawRingOrb(g, rect, t); break;
    case WorkingGlyph::orbits: drawOrbitsOrb(g, rect, t); break;
    case WorkingGlyph::globe: drawGlobeOrb(g, rect, t); break;
    case WorkingGlyph::wave: drawWaveOrb(g, rect, t); break;
    case WorkingGlyph::web: drawWebOrb(g, rect, t); break;
    case WorkingGlyph::braid: drawBraidOrb(g, rect, t); break;
    case WorkingGlyph::rubik: drawRubikOrb(g, rect, t); break;
    case WorkingGlyph::morph: drawMorphOrb(g, rect, t); break;
    }
}

void NotchView::flushOrbDots(GraphicsContext& g, std::vector<OrbDot>& dots, double rMin) const {
    // Ascending z paints far dots first, so near ones cover them. Being stable, the sort keeps
    // dots of equal depth in the builder's order, which stops them from swapping places between
    // frames. It reorders the caller's vector.
    std::stable_sort(dots.begin(), dots.end(), [](const OrbDot& a, const OrbDot& b) { return a.z < b.z; });
    bool light = tokens.isLightSurface();
    for (const OrbDot& dot : dots) {
        // Written as a negation so that an alpha that is not a number is skipped along with the
        // nearly invisible ones.
        if (!(dot.a >= 0.02)) continue;
        double w = std::clamp(dot.white, 0.0, 1.0);
        // Dots smaller than rMin are raised to it, so the far ones don't vanish in a small glyph.
        double r = std::max(dot.r, rMin);
        platform::Path circle;
        circle.addEllipse({dot.x - r, dot.y - r, 2 * r, 2 * r});
        // A white of 0.08 stays nearly black on a light surface and becomes 0.92 on a dark one, so
        // front dots contrast most on both.
        g.fill(circle, platform::Color::grey(light ? w : 1 - w, dot.a));
    }
}

void NotchView::strokeOrbLines(GraphicsContext& g, const std::vector<OrbLine>& lines) const {
    bool light = tokens.isLightSurface();
    // Lines are stroked in the order given, with no sorting by depth.
    for (const OrbLine& line : lines) {
        if (!(line.a >= 0.02)) continue;
        double w = std::clamp(line.white, 0.0, 1.0);
        platform::Path segment;
        segment.moveTo({line.x1, line.y1});
        segment.lineTo({line.x2, line.y2});
        g.stroke(segment, platform::Color::grey(light ? w : 1 - w, line.a), line.w);
    }
}

namespace {

// The frame is taken by value because flushing sorts its dots. Lines go first so that the dots lie
// over their ends.
void paint(const NotchView& view, GraphicsContext& g, OrbFrame frame) {
    if (!frame.lines.empty()) view.strokeOrbLines(g, frame.lines);
    view.flushOrbDots(g, frame.dots, frame.rMin);
}

} // namespace

void NotchView::drawComposingOrb(GraphicsContext& g, const Rect& rect, double t) const {
    paint(*this, g, composingOrbFrame(rect, t));
}
void NotchView::drawRingOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, ringOrbFrame(rect, t)); }
void NotchView::drawBraidOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, braidOrbFrame(rect, t)); }
void NotchView::drawWaveOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, waveOrbFrame(rect, t)); }
void NotchView::drawGlobeOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, globeOrbFrame(rect, t)); }
void NotchView::drawOrbitsOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, orbitsOrbFrame(rect, t)); }
void NotchView::drawWebOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, webOrbFrame(rect, t)); }
void NotchView::drawRubikOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, rubikOrbFrame(rect, t)); }
void NotchView::drawMorphOrb(GraphicsContext& g, const Rect& rect, double t) const { paint(*this, g, morphOrbFrame(rect, t)); }

void NotchView::drawHeartbeatDot(GraphicsContext& g, const Rect& rect, double t) const {
    double scale = 1, alpha = 0.9;
    // Under reduced motion the disc keeps this fixed size and alpha, and t has no effect.
    if (!tokens.reducedMotion) {
        V4::Pulse pulse = V4::heartbeat(t / V4::heartbeatPeriod);
        scale = pulse.scale;
        alpha = pulse.alpha;
    }
    // At scale 1 a 24 by 24 rectangle gives a disc 8.64 across.
    double diameter = scale * std::min(rect.width, rect.height) * 0.36;
    // The negated test rejects zero, negative and not-a-number sizes; the second one rejects
    // infinity.
    if (!(diameter > 0) || !std::isfinite(diameter)) return;
    platform::Color ink = tokens.isLightSurface() ? Tokens::lightInk() : tokens.serifText;
    platform::Path disc;
    disc.addEllipse({rect.midX() - diameter / 2, rect.midY() - diameter / 2, diameter, diameter});
    g.fill(disc, ink.withAlpha(alpha));
}

} // namespace notch

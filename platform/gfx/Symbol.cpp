/*
 * Draws a fixed set of small icons as vector paths, with no image data behind them. A caller gets
 * a symbol by name, which is checked against one table, and later asks it to draw into a
 * rectangle. Drawing picks a branch by the stored name, lays out points as fractions of the
 * rectangle, and strokes or fills them in a single tint. The stroke thickness comes from the
 * weight and the rectangle, while the point size only feeds the reported image size and plays no
 * part in drawing.
 */
#include "platform/gfx/Symbol.h"

#include <array>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

// The names accepted, matched exactly and with case. Each has a branch in draw; a name added here
// without one would be accepted and then draw nothing.
constexpr std::array<std::string_view, 20> knownNames = {"xmark",
                                                         "checkmark",
                                                         "arrow.up",
                                                         "phone.fill",
                                                         "mic",
                                                         "mic.slash",
                                                         "arrow.clockwise",
                                                         "keyboard",
                                                         "waveform",
                                                         "minus",
                                                         "calendar",
                                                         "link",
                                                         "doc.text",
                                                         "pencil",
                                                         "bell",
                                                         "phone",
                                                         "cart",
                                                         "magnifyingglass",
                                                         "mic.slash.fill",
                                                         "arrow.up.left.and.arrow.down.right"};

} // namespace

// This is the way to a symbol from outside, as the constructor is private, so a symbol made here
// has a listed name and a usable size.
std::optional<Symbol> Symbol::named(std::string_view name, double pointSize, Weight weight) {
    // NaN fails the finite test; a plain comparison with zero would let it through.
    if (!std::isfinite(pointSize) || pointSize <= 0) return std::nullopt;
    for (std::string_view known : knownNames)
        if (known == name) return Symbol(std::string(name), pointSize, weight);
    return std::nullopt;
}

// The thickness follows the shorter side, so a symbol keeps its look at different scales and a
// stretched box does not fatten its lines. A regular symbol in a 20 by 30 box gets 20 * 0.085 =
// 1.7, a bold one 20 * 0.135 = 2.7.
double Symbol::lineWidth(const Rect& rect) const {
    // The starting value serves a weight outside the four enumerators, which would match no case.
    double factor = 0.085;
    switch (weight_) {
    case Weight::regular: factor = 0.085; break;
    case Weight::medium: factor = 0.1; break;
    case Weight::semibold: factor = 0.115; break;
    case Weight::bold: factor = 0.135; break;
    }
    return std::min(rect.width, rect.height) * factor;
}

// Most shapes follow the box in both directions, so a box that is not square stretches them.
// Corner radii and the circular arrow use the shorter side instead. Vertical fractions grow
// downwards: the tip of "arrow.up" lies at 0.15 and its foot at 0.85.
void Symbol::draw(GraphicsContext& g, const Rect& rect, const Color& tint) const {
    if (rect.isEmpty() || !rect.isFinite()) return;
    // Points in a unit box over the rectangle.
    auto at = [&](double u, double v) { return Point{rect.x + u * rect.width, rect.y + v * rect.height}; };
    StrokeStyle line;
    // The width is taken from this rectangle and not from the symbol's point size, so drawing into
    // a larger box thickens the line with it.
    line.width = lineWidth(rect);
    // Round caps also matter to the shapes: the keys of "keyboard" are visible dots only because
    // of them.
    line.cap = LineCap::round;
    line.join = LineJoin::round;
    double side = std::min(rect.width, rect.height);
    Path p;
    if (name_ == "xmark") {
        p.moveTo(at(0.2, 0.2));
        p.lineTo(at(0.8, 0.8));
        p.moveTo(at(0.8, 0.2));
        p.lineTo(at(0.2, 0.8));
        g.stroke(p, tint, line);
    } else if (name_ == "checkmark") {
        p.moveTo(at(0.15, 0.55));
        p.lineTo(at(0.4, 0.8));
        p.lineTo(at(0.85, 0.2));
        g.stroke(p, tint, line);
    } else if (name_ == "arrow.up") {
        p.moveTo(at(0.5, 0.85));
        p.lineTo(at(0.5, 0.15));
        // The head is a separate stroke through the same tip as the shaft, so its corner gets a
        // round join.
        p.moveTo(at(0.2, 0.45));
        p.lineTo(at(0.5, 0.15));
        p.lineTo(at(0.8, 0.45));
        g.stroke(p, tint, line);
    } else if (name_ == "phone.fill") {
        // A handset: two ear pieces joined by a bowed grip.
        p.moveTo(at(0.12, 0.22));
        p.cubicTo(at(0.2, 0.08), at(0.32, 0.1), at(0.38, 0.18));
        p.lineTo(at(0.42, 0.34));
        p.cubicTo(at(0.43, 0.4), at(0.38, 0.42), at(0.34, 0.44));
        p.cubicTo(at(0.4, 0.55), at(0.46, 0.62), at(0.56, 0.66));
        p.cubicTo(at(0.58, 0.62), at(0.6, 0.57), at(0.66, 0.58));
        p.lineTo(at(0.82, 0.62));
        p.cubicTo(at(0.9, 0.68), at(0.92, 0.8), at(0.78, 0.88));
        p.cubicTo(at(0.45, 0.95), at(0.05, 0.55), at(0.12, 0.22));
        p.close();
        g.fill(p, tint);
    } else if (name_ == "phone") {
        // A simpler outline than the filled handset, with fewer curves along the grip. It is left
        // open, but its last curve ends on the starting point, where the round caps cover the
        // seam.
        p.moveTo(at(0.12, 0.22));
        p.cubicTo(at(0.2, 0.08), at(0.32, 0.1), at(0.38, 0.18));
        p.lineTo(at(0.42, 0.34));
        p.cubicTo(at(0.4, 0.55), at(0.46, 0.62), at(0.66, 0.58));
        p.lineTo(at(0.82, 0.62));
        p.cubicTo(at(0.9, 0.68), at(0.92, 0.8), at(0.78, 0.88));
        p.cubicTo(at(0.45, 0.95), at(0.05, 0.55), at(0.12, 0.22));
        g.stroke(p, tint, line);
    } else if (name_ == "mic.slash.fill") {
        Path capsule;
        // The corner radius is half the capsule's width in a square box, 0.14 against 0.28, which
        // makes the ends half circles. As it uses the shorter side, it stays within half the width
        // and half the height in a stretched box too.
        capsule.addRoundedRect({rect.x + 0.36 * rect.width, rect.y + 0.08 * rect.height, 0.28 * rect.width, 0.5 * rect.height},
                               0.14 * side);
        g.fill(capsule, tint);
        // The cradle, the stand and the slash are stroked over the filled capsule; they use the
        // same coordinates as the outlined microphone further down, so the variants line up.
        p.moveTo(at(0.22, 0.45));
        p.cubicTo(at(0.22, 0.8), at(0.78, 0.8), at(0.78, 0.45));
        p.moveTo(at(0.5, 0.72));
        p.lineTo(at(0.5, 0.9));
        p.moveTo(at(0.15, 0.12));
        p.lineTo(at(0.85, 0.9));
        g.stroke(p, tint, line);
    } else if (name_ == "keyboard") {
        Path frame;
        frame.addRoundedRect({rect.x + 0.08 * rect.width, rect.y + 0.25 * rect.height, 0.84 * rect.width, 0.5 * rect.height},
                             0.08 * side);
        g.stroke(frame, tint, line);
        // Four keys, each a stroke a thousandth of the box wide. The round caps turn it into a dot
        // about as wide as the line; the tiny length gives the stroke a direction, which a segment
        // of no length lacks.
        for (double u : {0.25, 0.42, 0.58, 0.75}) {
            p.moveTo(at(u, 0.4));
            p.lineTo(at(u + 0.001, 0.4));
        }
        p.moveTo(at(0.32, 0.6));
        p.lineTo(at(0.68, 0.6));
        g.stroke(p, tint, line);
    } else if (name_ == "waveform") {
        const double heights[] = {0.2, 0.45, 0.7, 0.45, 0.2};
        for (int i = 0; i < 5; ++i) {
            // Five bars spaced evenly from 0.18 to 0.82, each centred on the middle line. The
            // third has height 0.7 and so runs from 0.15 to 0.85.
            double u = 0.18 + 0.16 * i;
            p.moveTo(at(u, 0.5 - heights[i] / 2));
            p.lineTo(at(u, 0.5 + heights[i] / 2));
        }
        g.stroke(p, tint, line);
    } else if (name_ == "minus") {
        p.moveTo(at(0.2, 0.5));
        p.lineTo(at(0.8, 0.5));
        g.stroke(p, tint, line);
    } else if (name_ == "arrow.up.left.and.arrow.down.right") {
        p.moveTo(at(0.2, 0.2));
        p.lineTo(at(0.8, 0.8));
        p.moveTo(at(0.2, 0.45));
        p.lineTo(at(0.2, 0.2));
        p.lineTo(at(0.45, 0.2));
        p.moveTo(at(0.55, 0.8));
        p.lineTo(at(0.8, 0.8));
        p.lineTo(at(0.8, 0.55));
        g.stroke(p, tint, line);
    } else if (name_ == "calendar") {
        Path frame;
        frame.addRoundedRect({rect.x + 0.14 * rect.width, rect.y + 0.2 * rect.height, 0.72 * rect.width, 0.66 * rect.height},
                             0.1 * side);
        g.stroke(frame, tint, line);
        p.moveTo(at(0.14, 0.38));
        p.lineTo(at(0.86, 0.38));
        // The two short binding marks cross the frame's top edge, which lies at 0.2: they run from
        // 0.12 to 0.26.
        p.moveTo(at(0.34, 0.12));
        p.lineTo(at(0.34, 0.26));
        p.moveTo(at(0.66, 0.12));
        p.lineTo(at(0.66, 0.26));
        g.stroke(p, tint, line);
    } else if (name_ == "link") {
        Path a, b;
        // The two links overlap between 0.45 and 0.55 of the width, which makes them read as
        // joined.
        a.addRoundedRect({rect.x + 0.1 * rect.width, rect.y + 0.38 * rect.height, 0.45 * rect.width, 0.24 * rect.height},
                         0.12 * side);
        b.addRoundedRect({rect.x + 0.45 * rect.width, rect.y + 0.38 * rect.height, 0.45 * rect.width, 0.24 * rect.height},
                         0.12 * side);
        g.stroke(a, tint, line);
        g.stroke(b, tint, line);
    } else if (name_ == "doc.text") {
        p.moveTo(at(0.22, 0.1));
        p.lineTo(at(0.6, 0.1));
        p.lineTo(at(0.78, 0.28));
        p.lineTo(at(0.78, 0.9));
        p.lineTo(at(0.22, 0.9));
        // Closing ends the page outline, so the text lines that follow are separate pieces of the
        // same path and one stroke draws them all.
        p.close();
        for (double v : {0.45, 0.6, 0.75}) {
            p.moveTo(at(0.34, v));
            p.lineTo(at(0.66, v));
        }
        g.stroke(p, tint, line);
    } else if (name_ == "pencil") {
        p.moveTo(at(0.2, 0.8));
        p.lineTo(at(0.25, 0.6));
        p.lineTo(at(0.7, 0.15));
        p.lineTo(at(0.85, 0.3));
        p.lineTo(at(0.4, 0.75));
        p.close();
        g.stroke(p, tint, line);
    } else if (name_ == "bell") {
        p.moveTo(at(0.2, 0.72));
        p.cubicTo(at(0.3, 0.6), at(0.28, 0.5), at(0.3, 0.38));
        p.cubicTo(at(0.34, 0.16), at(0.66, 0.16), at(0.7, 0.38));
        p.cubicTo(at(0.72, 0.5), at(0.7, 0.6), at(0.8, 0.72));
        p.close();
        p.moveTo(at(0.42, 0.84));
        p.lineTo(at(0.58, 0.84));
        g.stroke(p, tint, line);
    } else if (name_ == "cart") {
        p.moveTo(at(0.1, 0.2));
        p.lineTo(at(0.24, 0.2));
        p.lineTo(at(0.34, 0.65));
        p.lineTo(at(0.8, 0.65));
        p.lineTo(at(0.86, 0.35));
        p.lineTo(at(0.28, 0.35));
        g.stroke(p, tint, line);
        // The wheels have a path of their own because they are filled, while the basket is an open
        // line that can only be stroked.
        Path wheels;
        wheels.addEllipse({rect.x + 0.34 * rect.width, rect.y + 0.74 * rect.height, 0.1 * rect.width, 0.1 * rect.height});
        wheels.addEllipse({rect.x + 0.68 * rect.width, rect.y + 0.74 * rect.height, 0.1 * rect.width, 0.1 * rect.height});
        g.fill(wheels, tint);
    } else if (name_ == "magnifyingglass") {
        Path lens;
        lens.addEllipse({rect.x + 0.14 * rect.width, rect.y + 0.14 * rect.height, 0.5 * rect.width, 0.5 * rect.height});
        g.stroke(lens, tint, line);
        // The handle starts on the lens's edge. The lens has its centre at 0.39 and a radius of
        // 0.25, so its lower right diagonal point is 0.39 + 0.25 * 0.707, about 0.57.
        p.moveTo(at(0.57, 0.57));
        p.lineTo(at(0.86, 0.86));
        g.stroke(p, tint, line);
    } else if (name_ == "mic" || name_ == "mic.slash") {
        Path capsule;
        capsule.addRoundedRect({rect.x + 0.36 * rect.width, rect.y + 0.08 * rect.height, 0.28 * rect.width, 0.5 * rect.height},
                               0.14 * side);
        g.stroke(capsule, tint, line);
        p.moveTo(at(0.22, 0.45));
        p.cubicTo(at(0.22, 0.8), at(0.78, 0.8), at(0.78, 0.45));
        p.moveTo(at(0.5, 0.72));
        p.lineTo(at(0.5, 0.9));
        // The slash joins the path before the one stroke that both microphone names share.
        if (name_ == "mic.slash") {
            p.moveTo(at(0.15, 0.12));
            p.lineTo(at(0.85, 0.9));
        }
        g.stroke(p, tint, line);
    } else if (name_ == "arrow.clockwise") {
        Point c = at(0.5, 0.52);
        // One radius for both directions keeps the ring a circle in a box that is not square.
        double r = 0.32 * side;
        // The angles leave a gap of 0.9 radians around the top. The arc starts 0.35 radians past
        // the topmost point and ends 0.55 short of it, after almost a full turn.
        double a0 = -std::numbers::pi / 2 + 0.35;
        double a1 = a0 + 2 * std::numbers::pi - 0.9;
        // Starts the path at the arc's own first point, so no stray line leads into the ring.
        p.moveTo({c.x + r * std::cos(a0), c.y + r * std::sin(a0)});
        p.arc(c, r, a0, a1, true);
        g.stroke(p, tint, line);
        Point tip{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
        Path head;
        // The arrowhead is placed from the arc's end, so it follows a change of the angles, but
        // its direction is fixed: it points right, as a clockwise turn does near the top. In a box
        // of 100 by 100 the end lies near (33, 25) and the point of the head near (47, 25).
        head.moveTo({tip.x - 0.02 * side, tip.y - 0.16 * side});
        head.lineTo({tip.x + 0.14 * side, tip.y});
        head.lineTo({tip.x - 0.04 * side, tip.y + 0.12 * side});
        head.close();
        g.fill(head, tint);
    }
}

} // namespace platform

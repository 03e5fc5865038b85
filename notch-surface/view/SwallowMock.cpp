/*
 * Plays a scripted send animation, with animPhase alone deciding what is drawn. A message card
 * settles, is pulled up under the notch, a small dot drops out, and a check mark with "Sent" takes
 * its place. No state is changed, so any phase can be drawn on its own and in any order.
 */
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/view/NotchView.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

using platform::Color;
using platform::FontWeight;
using platform::GraphicsContext;
using platform::Rect;

// Gives 0 at 0 and 1 at 1 but overshoots on the way, to about 1.1 near t = 0.58.
double backEaseOut(double t) {
    double u = t - 1;
    return 1 + 2.70158 * u * u * u + 1.70158 * u * u;
}

} // namespace

void NotchView::drawSwallowMock(GraphicsContext& g, const Rect& b, const Rect& notch) const {
    double p = animPhase;
    double cw = b.width * 0.62;
    double x0 = b.x + 46;
    double y0 = b.maxY() - 56 - 18;
    if (p < 0.1) {
        double e = backEaseOut(p / 0.1);
        double s = 0.015 * e;
        drawMockCard(g, {x0, y0 + 4 * e, cw * (1 + s), 56 * (1 - s)}, 1);
    } else if (p < 0.34) {
        // The cube makes the pull start slowly and speed up.
        double e = std::pow((p - 0.1) / 0.24, 3);
        double k = 1 - 0.22 * e;
        double top = (y0 + 4) - ((y0 + 4) - (notch.maxY() - 33.6)) * e;
        double left = x0 + (cw - k * cw) * 0.5 * e;
        g.save();
        // Cuts the card at the notch's lower edge, so it seems to slide in behind it. At the end
        // it is 43.68 high with its top 33.6 above that edge, which leaves about 10 in sight.
        g.clipToRect({b.x, notch.maxY(), b.width, b.height});
        drawMockCard(g, {left, top, (1 - 0.1 * e) * cw, 56 * k}, 1);
        g.restore();
    } else if (p < 0.46) {
        // u is 0 or less until phase 0.4, so nothing is drawn from 0.34 until then.
        double u = (p - 0.4) / 0.06;
        if (u > 0 && u < 1) {
            platform::Path dot;
            dot.addEllipse({notch.midX() + 14 * u, notch.maxY() + 16 * u - 22 * u * (1 - u), 3, 3});
            g.fill(dot, tokens.serifText.withAlpha(tokens.serifText.alpha * (1 - u * u)));
        }
    } else {
        double bloomT = 1, textT = 1;
        if (p < 0.62) {
            // The cap removes the overshoot. The check blooms over 0.46 to 0.54 and the word over
            // 0.52 to 0.62; later phases keep both at 1.
            bloomT = std::min(backEaseOut((p - 0.46) / 0.08), 1.0);
            textT = std::max((p - 0.52) / 0.1, 0.0);
        }
        drawReceipt(g, notch, bloomT, textT);
    }
}

void NotchView::drawMockCard(GraphicsContext& g, const Rect& r, double) const {
    platform::Path card;
    card.addRoundedRect(r, std::min(r.height / 2, 12.0));
    g.fill(card, Color::white().withAlpha(0.07));
    g.stroke(card, Color::white().withAlpha(0.13), 1);
    if (!(r.height > 30)) return;
    auto small = tokens.uiFont(10.5, FontWeight::medium);
    DrawnText::draw(g, "To Maren Holt", small, tokens.ui.withAlpha(0.5), {r.x + 14, r.y + 9});
    DrawnText::draw(g, "Maren, can we move the walkthrough to 3pm today?", tokens.uiFont(12.5), tokens.ui.withAlpha(0.95),
                    {r.x + 14, r.y + 26});
    DrawnText::draw(g, "\u2318\u21a9 Send", small, tokens.serifInkColor().withAlpha(0.75), {r.maxX() - 66, r.y + 9});
}

void NotchView::drawReceipt(GraphicsContext& g, const Rect& notch, double bloomT, double textT) const {
    if (!(bloomT > 0.01)) return;
    double x0 = notch.midX() - 22;
    double y0 = notch.maxY() + 22;
    Color ink = tokens.serifInkColor();
    g.save();
    double scale = std::max(0.01, 0.4 * bloomT + 0.6);
    // The translation keeps the point (x0 + 8, y0) fixed, so the check grows in place, from 0.6 of
    // its size to full.
    g.concat({scale, 0, 0, scale, (x0 + 8) * (1 - scale), y0 * (1 - scale)});
    platform::Path check;
    check.moveTo({x0, y0});
    check.lineTo({x0 + 6, y0 + 6});
    check.lineTo({x0 + 17, y0 - 7});
    platform::StrokeStyle round;
    round.width = 2.5;
    round.cap = platform::LineCap::round;
    round.join = platform::LineJoin::round;
    g.stroke(check, ink.withAlpha(std::clamp(bloomT, 0.0, 1.0)), round);
    g.restore();
    if (!(textT > 0)) return;
    auto font = tokens.uiFont(12.5, FontWeight::semibold);
    double pen = x0 + 28;
    const char* letters[] = {"S", "e", "n", "t"};
    for (int i = 0; i < 4; ++i) {
        // Each letter trails the one before by 0.25: at textT 0.5 the alphas are 1, 0.75, 0.5 and
        // 0.25. The last is full at 0.875.
        double alpha = std::clamp(2 * textT - i / 4.0, 0.0, 1.0);
        DrawnText::draw(g, letters[i], font, ink.withAlpha(alpha), {pen, y0 - 8 + 2 * (1 - alpha)});
        pen += DrawnText::size(letters[i], font).width;
    }
}

} // namespace notch

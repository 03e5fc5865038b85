/*
 * Draws the recent voice levels either as a row of bars or as three overlaid sine strands, chosen
 * in drawWave by the listening style. The bars are worked out afresh from the levels on each
 * paint. The strands follow the newest level through waveAmp, which moves one step per paint, so
 * its pace depends on how often the view is painted.
 */
#include "notch-surface/view/NotchView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch {

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;

// The exponent below 1 lifts quiet voices: 0.1 gives about 0.15 and 0.5 about 0.53, while full
// level stops at 0.92.
double NotchView::waveEnvelope(double level) {
    if (!std::isfinite(level)) return 0;
    return std::pow(std::clamp(level, 0.0, 1.0), 0.8) * 0.92;
}

void NotchView::paintWaveBars(GraphicsContext& g, const std::vector<double>& levels, const Rect& rect, bool reducedMotion,
                              double t, const std::function<Color(double)>& color) {
    if (!std::isfinite(rect.width) || !std::isfinite(rect.height)) return;
    int n = std::max(1, static_cast<int>(rect.width / 6));
    // Takes the newest n levels; the min keeps the start iterator inside the vector when fewer
    // exist.
    std::vector<double> last(levels.end() - std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(levels.size())),
                             levels.end());
    bool arch = last.empty() && reducedMotion;
    if (arch) {
        // A low resting arch stands in for a voice that has not spoken yet.
        double span = n > 1 ? n - 1 : 1;
        for (int i = 0; i < n; ++i) {
            double x = 2 * i / span - 1;
            // The middle bar gets 0.64 of the height and the outer ones about 0.37.
            last.push_back((0.65 * std::pow(std::max(0.0, 1 - x * x), 1.5) + 0.35) * 0.42 + 0.22);
        }
        t = 0;
    }
    int count = static_cast<int>(last.size());
    for (int i = 0; i < n; ++i) {
        // Bar 0 is the rightmost and shows the newest level. With three levels, bar 3 gets index
        // -1, hence level 0 and the minimum height of 2.5.
        int index = count - 1 - i;
        double v = index >= 0 ? last[index] : 0;
        double h;
        if (arch) {
            h = std::min(v, 1.0);
        } else {
            double e = waveEnvelope(v);
            // A fixed scatter per bar (41, then 17, then 90) varies speed and height between
            // neighbours without flicker from frame to frame.
            double k = (41 + 73 * i) % 97;
            double speed = 4.6 + 3.8 * k / 96;
            double f = 0.5 + 0.5 * std::sin(1.9 * i + speed * t);
            // Depth of the sway, not a minimum height: 0.1 in silence, up to 0.34 from a level of
            // one third.
            double floor = 0.1 + 0.24 * std::min(3 * (std::isfinite(v) ? v : 0), 1.0);
            h = std::min(1.0, (0.72 + 0.56 * k / 96) * e * (1 - floor * f));
        }
        double height = std::max(rect.height * h, 2.5);
        platform::Path bar;
        bar.addRoundedRect({rect.maxX() - 6 * (i + 1) + 3, rect.midY() - height / 2, 3, height}, 1.5);
        g.fill(bar, color(v));
    }
}

void NotchView::drawWave(GraphicsContext& g, const Rect& rect, bool) {
    bool light = tokens.isLightSurface();
    Color ink = light ? Tokens::lightInk() : tokens.serifText;
    if (tokens.listeningStyle != "strings") {
        Color muted = light ? Tokens::lightMuted() : tokens.muted;
        std::vector<double> levels(waveLevels.begin(), waveLevels.end());
        paintWaveBars(g, levels, rect, tokens.reducedMotion, mediaNow() - wavePhaseBase,
                      [&](double v) { return muted.blended(v, ink).value_or(muted); });
        return;
    }
    if (!(rect.width > 6) || !(rect.height > 2)) return;
    double target = waveLevels.empty() ? (tokens.reducedMotion ? 0.42 : 0.08) : waveEnvelope(waveLevels.back());
    double tau = 0;
    if (tokens.reducedMotion) {
        waveAmp = std::max(target, 0.42);
    } else {
        // Rises by half the gap but falls by 8 percent of it: from 0 towards 0.8 it goes 0.4, 0.6;
        // from 0.8 towards 0.08 it first drops to about 0.74.
        waveAmp += (target - waveAmp) * (target > waveAmp ? 0.5 : 0.08);
        tau = mediaNow() - wavePhaseBase;
    }
    struct Strand {
        double alpha, amplitude, cycles, phase;
    };
    static constexpr Strand strands[] = {{0.95, 1.0, 1.6, 0.0}, {0.4, 0.72, 2.3, 1.7}, {0.18, 0.5, 3.1, 3.4}};
    platform::StrokeStyle style;
    style.width = 1.6;
    style.cap = platform::LineCap::round;
    for (int i = 0; i < 3; ++i) {
        const Strand& s = strands[i];
        double a = 1, b = 1;
        if (!tokens.reducedMotion) {
            a = 0.78 + 0.22 * std::sin(2.1 * i + (0.7 * i + 0.9) * tau);
            b = 1 + 0.1 * std::sin(4.2 * i + (0.5 * i + 1.3) * tau);
        }
        platform::Path path;
        bool first = true;
        for (double x = rect.x; x <= rect.maxX(); x += 2) {
            double u = 2 * (x - rect.x) / rect.width - 1;
            // The power term brings the strand to the midline at both edges. The factor 0.48 keeps
            // peaks inside the rectangle, since waveAmp stays at or below 0.92.
            double y = rect.midY() + rect.height * 0.48 * waveAmp * std::pow(std::max(0.0, 1 - u * u), 1.5) * a * s.amplitude *
                                         std::sin(2 * std::numbers::pi * u * s.cycles * b + (1.3 * i + 4.0) * tau + s.phase);
            if (first)
                path.moveTo({x, y});
            else
                path.lineTo({x, y});
            first = false;
        }
        g.stroke(path, ink.withAlpha(ink.alpha * s.alpha), style);
    }
}

} // namespace notch

/*
 * Computes an animated glass disc pixel by pixel on the CPU and draws it as a single image.
 * drawSiriWaveOrb takes the grid size from glassWaveOrbPixels, has renderGlassWaveOrb fill
 * siriPixels, then draws that buffer into the rectangle. The slow drift is worked out once per
 * frame, while channelValue is sampled three times per pixel at slightly shifted points, which
 * puts colour fringes near the rim. A picture depends on the grid size, the time and the light
 * flag alone; the buffer survives between paints to save an allocation, not to carry state.
 */
#include "notch-surface/view/NotchView.h"

#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

struct Rgb {
    double c[3];
};

// The glass orb's constants.
namespace SiriWave {
constexpr double radius = 0.72;
constexpr Rgb colorA{{1.0, 1.0, 1.0}};
constexpr Rgb colorB{{0.941, 0.929, 0.902}};
constexpr Rgb colorC{{0.812, 0.788, 0.745}};
constexpr Rgb colorD{{0.557, 0.529, 0.486}};
constexpr Rgb shellMid{{0.906, 0.898, 0.882}};
constexpr Rgb shellEdge{{0.694, 0.667, 0.627}};
constexpr Rgb sheenColor{{0.98, 0.976, 0.965}};
constexpr Rgb specColor{{0.878, 0.867, 0.847}};
constexpr Rgb canvasColor{{0.012, 0.016, 0.035}};
} // namespace SiriWave

// NaN becomes 0 because std::clamp would return it unchanged, and byteOf would then cast it to an
// integer, which is undefined.
double clamp01(double x) { return std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0); }

double smoothstep(double x) {
    x = clamp01(x);
    return x * x * (3 - 2 * x);
}

struct Drift {
    double K1, K2, S, q, k, phase;
};

// K1 stays between 0.71875 and 0.76375, and K2 exceeds it by 0 to 0.1075, so the amplitudes wander
// without ever swapping order. The phase alone grows without bound.
Drift driftAt(double t) {
    double a = 0.5 + 0.5 * std::cos(0.37 * t);
    double b = 0.5 + 0.5 * std::sin(0.51 * t + 1.2);
    double c = std::cos(0.73 * t + 2.1);
    double K1 = 2.5 * (0.2875 + 0.018 * a);
    return {K1, K1 + 2.5 * (0.018 * (0.5 + 0.5 * c) + 0.025 * b), 2.49 + 0.28 * b, 0.044 + 0.006 * b, 0.18 + 0.1 * a, 2.4 * t};
}

// The picture behind the glass for one channel at its sample point.
double channelValue(int ch, double px, double py, const Drift& w) {
    using namespace SiriWave;
    double u = px / 0.8624, v = py / 0.8624;
    // The cosine reaches zero where 0.9 * |u| is 1, at |px| of about 0.958, so the waves flatten
    // out just inside the rim; the min stops them from rising again beyond it.
    double taper = std::cos(std::min(std::abs(0.9 * u), 1.0) * 1.57079633);
    double taper2 = taper * taper;
    double X = u + w.phase;
    double y0 = w.K1 * taper2 * std::sin(1.1 * u + w.phase);
    const double offsets[4] = {-w.S, -0.34 * w.S, 0.34 * w.S, w.S};
    const Rgb* colours[4] = {&colorA, &colorC, &colorB, &colorD};
    double sumI = 0, sumI2 = 0, weighted = 0;
    for (int n = 0; n < 4; ++n) {
        double yn = w.K2 * taper2 * std::sin(X + offsets[n]);
        // Signed distance to the band between the two curves, negative inside it. With y0 = 0, yn
        // = 0.5 and v = 0.7 it is 0.2; inside, the max below turns it into 0, so the band is lit
        // evenly at 0.018 / 0.075 = 0.24.
        double delta = std::max(v - std::max(y0, yn), std::min(y0, yn) - v);
        double I = 0.018 / (std::max(0.0, delta) + 0.075) + 0.018 / (std::sqrt((v - yn) * (v - yn) + w.q * w.q) + 0.026);
        sumI += I;
        sumI2 += I * I;
        weighted += colours[n]->c[ch] * I * I;
    }
    // Squared intensities let the brightest strand dominate the hue, and the floor on the divisor
    // limits the result where all strands are faint.
    double mix = weighted / std::max(1e-4, sumI2);
    double glow = (1 - std::exp(-0.58 * sumI)) * taper2 * mix;
    double h = std::exp(-(v - y0) * (v - y0) / 0.0028);
    double bg = 0.018 * (colorD.c[ch] + (colorB.c[ch] - colorD.c[ch]) * smoothstep((v + 0.7) / 1.4));
    double L = bg + 1.14 * glow + h * taper2 * w.k;
    // Compresses highlights: a value of 1 comes out at about 0.85, while small values barely
    // change.
    L = L / (1 + 0.18 * L);
    double E = 1 - 0.0408 * smoothstep((0.45 * px - 0.62 * py + 0.1) / 1.3);
    double F = 0.0264 * smoothstep(0.78 * py - 0.32 * px - 0.15);
    double V = 1 - 0.0264 * smoothstep((std::sqrt(px * px + py * py) - 0.72) / 0.36);
    return clamp01(V * E * (L + (1 - L) * F));
}

std::uint8_t byteOf(double x) { return static_cast<std::uint8_t>(std::floor(255 * clamp01(x) + 0.5)); }

} // namespace

void NotchView::renderGlassWaveOrb(std::vector<std::uint8_t>& pixels, int W, int H, double t, bool light) {
    using namespace SiriWave;
    std::size_t size = static_cast<std::size_t>(W) * H * 4;
    // Old contents need no clearing when the size matches, because the loop writes all four bytes
    // of each pixel, the skipped ones included.
    if (pixels.size() != size) pixels.assign(size, 0);
    Drift drift = driftAt(t);
    double N = std::min(W, H);
    const double n1[2] = {0.8411776, 0.540757}, n2[2] = {0.7408709, -0.6716434}, n3[2] = {-0.6819311, 0.7314125},
                 n4[2] = {0.6219216, 0.7827703};
    for (int j = 0; j < H; ++j) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(j) * W * 4;
        for (int i = 0; i < W; ++i) {
            std::uint8_t* px = row + i * 4;
            // Samples pixel centres with y pointing up. For a 4 by 4 grid x runs from -0.75 to
            // 0.75 and row 0 has y = 0.75. Dividing by the shorter side keeps the disc round in an
            // oblong grid.
            double x = (2.0 * i + 1 - W) / N, y = (H - 2.0 * j - 1) / N;
            // 0.7272 is 1.01 times the radius, exactly where the edge alpha below reaches 0, so
            // the early exit leaves no visible step. Changing the radius or the edge ramp means
            // changing this too.
            if (std::sqrt(x * x + y * y) > 0.7272) {
                px[0] = px[1] = px[2] = px[3] = 0;
                continue;
            }
            double sx = x / radius, sy = y / radius;
            double g = std::sqrt(sx * sx + sy * sy);
            double dx = g > 1e-4 ? sx / g : 0, dy = g > 1e-4 ? sy / g : 0;
            double aIn = 1 - smoothstep((g - 0.995) / 0.045);
            double depth = std::max(0.0, 1 - g);
            double o = 1 - std::min(depth / 0.186, 1.0);
            // Lens strength: 0 deeper than 0.186 from the rim, rising to 1 at the rim. There the
            // sample is pulled from radius 1 in to 0.296, with red at about 0.281 and blue at
            // about 0.311. In the interior the three points coincide and no fringe appears.
            double beta = std::pow(1 - std::sqrt(std::max(0.0, 1 - o * o)), 0.68);
            double gx = sx - 0.704 * beta * dx, gy = sy - 0.704 * beta * dy;
            double ddx = 0.014784 * beta * dx, ddy = 0.014784 * beta * dy;
            double c[3] = {channelValue(0, gx - ddx, gy - ddy, drift), channelValue(1, gx, gy, drift),
                           channelValue(2, gx + ddx, gy + ddy, drift)};
            double Y = 0.213 * c[0] + 0.715 * c[1] + 0.072 * c[2];
            double alphaIn = 0.99 * aIn;
            // Rim weight, zero deeper than 0.0359. The highlights and the shade below all scale
            // with it, so the interior passes through them unchanged.
            double r = std::pow((1 - smoothstep(depth / 0.0359)) * aIn, 1.8);
            double wr = clamp01(0.44 * 0.45 * r);
            double dn1 = dx * n1[0] + dy * n1[1], dn2 = dx * n2[0] + dy * n2[1], dn3 = dx * n3[0] + dy * n3[1],
                   dn4 = dx * n4[0] + dy * n4[1];
            double ms = clamp01(0.24 * 0.944 * r * std::pow(clamp01((dn1 + 0.32) / 1.32), 1.8));
            double es = clamp01(0.24 * 0.944 * r * std::pow(clamp01((0.28 - dn4) / 1.28), 2));
            double shade = 1 - 0.042 * r * (0.15 + 0.85 * std::max(0.0, 0.45 * dx - 0.89 * dy));
            double wh = clamp01(0.28 * 1.4 * r * std::pow(clamp01((dn3 - 0.2) / 0.8), 2.8));
            double ws = clamp01(0.28 * r * std::pow(clamp01((dn2 - 0.4) / 0.6), 3.6));
            double out[3];
            for (int ch = 0; ch < 3; ++ch) {
                double s = clamp01(Y + (c[ch] - Y) * 1.22);
                double inner = canvasColor.c[ch] * (1 - alphaIn) + s * alphaIn;
                double x1 = wr + (1 - wr) * inner;
                double x2 = x1 + (shellMid.c[ch] - x1) * ms;
                double x3 = x2 + (shellEdge.c[ch] - x2) * es;
                double x4 = x3 * shade;
                double x5 = x4 + (sheenColor.c[ch] - x4) * wh;
                double x6 = x5 + (specColor.c[ch] - x5) * ws;
                // Doubling brightens the result and saturates anything above 0.5: 0.3 becomes 0.6,
                // and 0.6 becomes 1.
                out[ch] = clamp01(2 * x6);
            }
            if (light) {
                // On a light surface the orb becomes a grey negative. The weights sum to 1, so
                // white turns to 0 and black to 1.
                double negative = 1 - (0.213 * out[0] + 0.715 * out[1] + 0.072 * out[2]);
                out[0] = out[1] = out[2] = negative;
            }
            double a = 1 - smoothstep((g - 0.99) / 0.02);
            // Colour and alpha share the same factor, as premultiplied pixels require; at g = 1
            // both are halved.
            for (int ch = 0; ch < 3; ++ch) px[ch] = byteOf(out[ch] * a);
            px[3] = byteOf(a);
        }
    }
}

std::optional<platform::Size> NotchView::glassWaveOrbPixels(const platform::Rect& rect, double scale) {
    double w = std::round(rect.width * scale), h = std::round(rect.height * scale);
    // The negated comparisons also reject NaN, and the upper bound keeps the later int casts in
    // range. An 18 point square at scale 2 gives 36 by 36.
    if (!(w >= 2) || !(h >= 2) || w > 4095 || h > 4095) return std::nullopt;
    return platform::Size{w, h};
}

void NotchView::drawSiriWaveOrb(platform::GraphicsContext& g, const platform::Rect& rect, double t) {
    // Without a window the scale is taken as 2, and a window's scale below 1 is raised to 1.
    auto grid = glassWaveOrbPixels(rect, window() ? std::max(1.0, window()->backingScaleFactor()) : 2);
    if (!grid) return;
    int W = static_cast<int>(grid->width), H = static_cast<int>(grid->height);
    renderGlassWaveOrb(siriPixels, W, H, t, tokens.isLightSurface());
    g.drawRgbaImage(siriPixels.data(), W, H, rect);
}

} // namespace notch

/*
 * Renders one set of wave levels to raw RGBA bytes along two paths that must agree. Both public
 * functions go through `drawn`, which owns the bitmap and its context, and differ in the paint
 * callback: one calls the notch view's painter, the other works out each bar here. Size, time and
 * ink function are shared, so a difference in the bytes points to the levels, the bar shapes or
 * how the bars are painted. No state is kept between calls.
 */
#include "notch-surface/selfcheck/BarsBitmap.h"

#include "notch-surface/view/NotchView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace notch::selfcheck {

namespace {

using platform::Color;
using platform::Rect;

constexpr int stripW = 240, stripH = 40;
constexpr double stripT = 1.25;

std::function<Color(double)> inkOf(const BarsInput& input) {
    return [quiet = input.quiet, loud = input.loud](double v) { return quiet.blended(v, loud).value_or(quiet); };
}

std::optional<std::vector<std::uint8_t>> drawn(const std::function<void(platform::GraphicsContext&, const Rect&)>& paint) {
    platform::Bitmap bitmap(stripW, stripH);
    if (!bitmap.isUsable()) return std::nullopt;
    {
        // The context lives in its own scope so that it is gone before the pixels are read.
        platform::GraphicsContext context(bitmap);
        if (!context.isUsable()) return std::nullopt;
        paint(context, {0, 0, stripW, stripH});
    }
    return bitmap.rgbaBytes();
}

// The resting dome that stands for a voice not heard yet, one level a bar.
std::vector<double> restingDome(int n) {
    std::vector<double> dome;
    // A single bar would give a span of 0, so 1 stands in to keep the division valid. The levels
    // run from 0.367 at the ends to about 0.64 in the middle.
    const double span = n > 1 ? n - 1 : 1;
    for (int k = 0; k < n; ++k) {
        const double h = 2 * k / span - 1;
        dome.push_back((0.65 * std::pow(std::max(1 - h * h, 0.0), 1.5) + 0.35) * 0.42 + 0.22);
    }
    return dome;
}

// Bar j's height as a share of the strip: the level's envelope, a fixed spread
// per bar and a flutter that a louder level damps less.
double barShare(int j, double v) {
    const double a = (41 + 73 * j) % 97;
    const double flutter = 0.5 + 0.5 * std::sin(1.9 * j + (4.6 + 3.8 * a / 96) * stripT);
    // The flutter's depth grows from 0.1 at silence to 0.34 once v reaches a third.
    const double floor = 0.1 + 0.24 * std::min(3 * v, 1.0);
    const double envelope = std::pow(std::min(v, 1.0), 0.8) * 0.92;
    return std::min((0.72 + 0.56 * a / 96) * envelope * (1 - floor * flutter), 1.0);
}

} // namespace

std::optional<std::vector<std::uint8_t>> barsBitmap(const BarsInput& input) {
    return drawn([&](platform::GraphicsContext& context, const Rect& rect) {
        NotchView::paintWaveBars(context, input.levels, rect, input.reducedMotion, stripT, inkOf(input));
    });
}

std::optional<std::vector<std::uint8_t>> barsBitmapByRule(const BarsInput& input) {
    return drawn([&](platform::GraphicsContext& context, const Rect& rect) {
        const int n = std::max(static_cast<int>(rect.width / 6), 1);
        const bool dome = input.levels.empty() && input.reducedMotion;
        std::vector<double> last = dome ? restingDome(n) : std::vector<double>{};
        if (!dome) {
            const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(n), input.levels.size());
            last.assign(input.levels.end() - static_cast<std::ptrdiff_t>(kept), input.levels.end());
        }
        const auto ink = inkOf(input);
        const int count = static_cast<int>(last.size());
        for (int j = 0; j < n; ++j) {
            // The newest level stands on the first bar, at the right.
            double v = j < count ? last[static_cast<std::size_t>(count - 1 - j)] : 0;
            // This must come before the clamp, which would let a NaN through.
            if (!std::isfinite(v)) v = 0;
            double share = 0;
            if (dome) {
                share = std::min(v, 1.0);
            } else {
                v = std::clamp(v, 0.0, 1.0);
                share = barShare(j, v);
            }
            // Silent bars still show, as stubs 2.5 high.
            const double height = std::max(rect.height * share, 2.5);
            platform::Path bar;
            // Bars are 3 wide on a pitch of 6: bar 0 spans x 237 to 240, bar 39 spans 3 to 6.
            bar.addRoundedRect({rect.maxX() - 6 * j - 3, rect.midY() - height / 2, 3, height}, 1.5);
            context.fill(bar, ink(v));
        }
    });
}

} // namespace notch::selfcheck

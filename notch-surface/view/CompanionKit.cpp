/*
 * Implements the drawing helpers and the small time calculations shared by the companion
 * renderers. Plain text passes through cmpDrawLine, which aligns it and either lays it out at once
 * or takes it from a line cache. Ear words choose between that path and a shimmer, which draws
 * separately shaped characters with an alpha that follows a moving band. The press wash, shimmer,
 * clock and cancel test read the view's current state, so their results can change from frame to
 * frame.
 */
#include "notch-surface/view/CompanionKit.h"

#include "notch-surface/view/DrawnText.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/HexColor.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Symbol.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace notch {
namespace {

// Descenders are normally negative, so subtracting adds them: 12.4 and -3.1 give 15.5, rounded up
// to 16.
double lineHeight(const platform::Font& font) {
    platform::FontMetrics m = font.metrics();
    return std::ceil(m.ascender - m.descender);
}

// Rounds down to the nearest of four weights: 650 becomes semibold, and anything below 500
// regular.
platform::Symbol::Weight symbolWeight(platform::FontWeight weight) {
    int w = static_cast<int>(weight);
    if (w >= 700) return platform::Symbol::Weight::bold;
    if (w >= 600) return platform::Symbol::Weight::semibold;
    if (w >= 500) return platform::Symbol::Weight::medium;
    return platform::Symbol::Weight::regular;
}

} // namespace

const platform::Color& CompanionKit::cmpInk() {
    // Parsed once, on first use. The result is dereferenced unchecked, so the literal has to stay
    // a valid colour.
    static const platform::Color ink = *hexColor("#f5f5f6");
    return ink;
}

const platform::Color& CompanionKit::cmpInkDark() {
    static const platform::Color ink = *hexColor("#0b0b0c");
    return ink;
}

platform::Color CompanionKit::cmpFill(double alpha) { return platform::Color::grey(1, alpha); }

void CompanionKit::cmpDrawLine(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                               const platform::Color& color, const platform::Rect& rect, Align align, bool tabular,
                               CompanionLineCache* lines) {
    // The negated comparison also rejects a NaN width.
    if (text.empty() || !(rect.width > 1) || !rect.isFinite()) return;
    // Tabular figures share one width, so a running clock doesn't shift as its digits change.
    platform::Font face = tabular ? font.withFeature("tnum") : font;
    auto place = [&](double w) -> platform::Point {
        double x = rect.minX();
        if (align == Align::right) x = rect.maxX() - w;
        if (align == Align::center) x = rect.midX() - w / 2;
        return {x, rect.midY() - 0.5 * lineHeight(face)};
    };
    if (!lines) {
        std::string shown = DrawnText::tailTruncated(text, face, rect.width);
        DrawnText::draw(context, shown, face, color, place(DrawnText::size(shown, face).width));
        return;
    }
    // The reference holds only until the next line() call on this cache, so it is used up here.
    const CompanionLineCache::Line& line = lines->line(text, face, color, rect.width);
    platform::Point origin = place(line.width);
    if (line.layout && std::isfinite(origin.x) && std::isfinite(origin.y)) line.layout->draw(context, origin);
}

void CompanionKit::cmpDrawSymbol(platform::GraphicsContext& context, const std::string& name, const platform::Rect& rect,
                                 double size, platform::FontWeight weight, const platform::Color& color) {
    auto symbol = platform::Symbol::named(name, size, symbolWeight(weight));
    if (!symbol || !rect.isFinite()) return;
    platform::Size natural = symbol->size();
    symbol->draw(context, {rect.midX() - natural.width / 2, rect.midY() - natural.height / 2, natural.width, natural.height},
                 color);
}

void CompanionKit::cmpPressWash(platform::GraphicsContext& context, const std::string& key, const platform::Rect& rect,
                                double radius, bool dark) const {
    // The key must match the pressed control's exactly; otherwise nothing is painted.
    if (!view_.cmpPressed || *view_.cmpPressed != key) return;
    platform::Path wash;
    wash.addRoundedRect(rect, radius);
    context.fill(wash, platform::Color::grey(dark ? 0 : 1, 0.12));
}

// An empty result asks for the shimmer, which happens only while working, outside the notif state
// and with motion allowed. Reduced motion gets a steady 0.62, the shimmer's own lowest strength.
std::optional<double> CompanionKit::earLineFactor() const {
    const auto& model = view_.companionView;
    if (!model || model->statusKind != CompanionView::StatusKind::working) return 1.0;
    if (view_.drawState == SurfaceState::notif) return 1.0;
    if (!view_.tokens.reducedMotion) return std::nullopt;
    return 0.62;
}

void CompanionKit::cmpDrawEarWords(platform::GraphicsContext& context, const std::string& text, bool isLine,
                                   const platform::Rect& rect, double alpha) const {
    if (!(alpha > 0.001)) return;
    platform::Font font = view_.tokens.uiFont(13, isLine ? platform::FontWeight::medium : platform::FontWeight::semibold);
    double factor = 1;
    if (isLine) {
        auto line = earLineFactor();
        if (!line) {
            cmpDrawShimmer(context, text, font, rect, alpha);
            return;
        }
        factor = *line;
    }
    cmpDrawLine(context, text, font, cmpInk().withAlpha(alpha * factor), rect, Align::right, false, &view_.cmpLines);
}

// The centre travels from -0.7 to 1.7 widths in 1.6 units of time. For a width of 100 it is -70 at
// time 0, 50 at 0.8 and nearly 170 at the end, with a reach of 31, so the band is clear of the
// text when it wraps round.
CompanionKit::ShimmerBand CompanionKit::shimmerBand(double cmpTime, double width) {
    double p = std::fmod(cmpTime, 1.6);
    // fmod keeps the sign of its first argument, so a negative time is brought back into range.
    if (p < 0) p += 1.6;
    return {(p / 1.6 * 2.4 - 0.7) * width, 0.3 * width + 1};
}

double CompanionKit::shimmerStrength(double characterCenter, const ShimmerBand& band) {
    // Falls off linearly from the centre: with a reach of 31, a character 15.5 away gets k = 0.5
    // and a strength of 0.81. The extra 1 in the reach keeps this division defined at zero width.
    double k = std::max(0.0, 1 - std::abs(characterCenter - band.center) / band.reach);
    return 0.62 + 0.38 * k;
}

void CompanionKit::cmpDrawShimmer(platform::GraphicsContext& context, const std::string& text, const platform::Font& font,
                                  const platform::Rect& rect, double alpha) const {
    // Each character is shaped once and kept; a frame only composites them in their inks.
    const CompanionLineCache::Spread& spread = view_.cmpLines.spread(text, font);
    double W = spread.width;
    // Text too wide for the rectangle is drawn as a steady line instead, because only that path
    // cuts the tail. Half a point of slack absorbs small measuring differences.
    if (W > rect.width + 0.5) {
        cmpDrawLine(context, text, font, cmpInk().withAlpha(alpha * 0.62), rect, Align::right, false, &view_.cmpLines);
        return;
    }
    double x0 = rect.maxX() - W, x = x0;
    ShimmerBand band = shimmerBand(view_.cmpTime, W);
    double y = rect.midY() - 0.5 * lineHeight(font);
    for (const CompanionLineCache::Glyph& glyph : spread.glyphs) {
        double cw = glyph.width;
        // Measured from the text's start, as the band's centre is, so the sweep doesn't depend on
        // where the rectangle sits.
        double strength = shimmerStrength(x - x0 + cw / 2, band);
        if (glyph.layout && std::isfinite(x) && std::isfinite(y))
            glyph.layout->draw(context, {x, y}, cmpInk().withAlpha(strength * alpha));
        x += cw;
    }
}

std::string CompanionKit::cmpCallClock(const CompanionView& model) const {
    if (!(model.liveStartedAt > 0)) return "";
    // Both times are in milliseconds. 75,400 ms gives 75 seconds and reads 1:15; minutes don't
    // roll over into hours, so 3,725 seconds reads 62:05.
    double elapsed = std::floor((view_.cmpNowMs() - model.liveStartedAt) / 1000);
    // A start in the future reads 0:00; a clock beyond any call's length is held.
    std::int64_t s = std::isfinite(elapsed) ? static_cast<std::int64_t>(std::clamp(elapsed, 0.0, 9.0e15)) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, s / 60, s % 60);
    return text;
}

bool CompanionKit::cmpFreeToCancel(const CompanionView& model) const { return model.freeCancelUntil > view_.cmpNowMs(); }

} // namespace notch

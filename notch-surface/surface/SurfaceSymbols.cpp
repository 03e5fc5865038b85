// System symbols painted into the surface's own drawings, and the mic clock's tick.
#include "notch-surface/surface/Surface.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Symbol.h"

#include <cmath>

namespace notch {

namespace {

constexpr double symbolPointSize = 14;

} // namespace

void Surface::paintSymbol(platform::GraphicsContext& context, const std::string& name, const platform::Rect& rect,
                          const platform::Color& color) {
    auto symbol = platform::Symbol::named(name, symbolPointSize, platform::Symbol::Weight::regular);
    if (!symbol) return;
    const platform::Size size = symbol->size();
    // Whole points, halves away from zero, so the strokes land on the same pixels wherever the rectangle falls.
    const double x = std::round(rect.midX() - size.width / 2);
    const double y = std::round(rect.midY() - size.height / 2);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const platform::Rect box{0, 0, size.width, size.height};
    context.save();
    context.translate(x, y);
    // The colour takes the symbol's shape and coverage.
    context.beginTransparencyGroup();
    symbol->draw(context, box, color);
    context.setCompositing(platform::Compositing::sourceAtop);
    context.fillRect(box, color);
    context.endTransparencyGroup(1);
    context.restore();
}

void Surface::micClockTick() {
    dirtyMic();
    if (micClockWanted()) return;
    if (editors_.micClockTimer) loop_.cancel(*editors_.micClockTimer);
    editors_.micClockTimer.reset();
}

std::function<void()> Surface::micClockTickBlock() {
    return weakly([](Surface& s) { s.micClockTick(); });
}

} // namespace notch

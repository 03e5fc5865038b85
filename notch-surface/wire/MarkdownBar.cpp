/*
 * Builds a one-character string whose attachment draws a small bar over a faint track when the
 * text is rendered.
 */
#include "notch-surface/wire/MarkdownBar.h"

#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace notch {

platform::AttributedString mdBarAttachment(double fraction, double width, double height, const platform::Color& ink) {
    // NaN and the infinities count as 0.
    double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    auto bar = std::make_shared<MarkdownBar>();
    bar->fraction = f;
    bar->bounds = {0, -1, width, height};
    // The fraction and ink are captured by value, since drawing happens after this function has
    // returned.
    bar->draw = [f, ink](platform::GraphicsContext& context, const platform::Rect& frame) {
        double y = frame.midY() - 1.5;
        platform::Path track;
        track.addRoundedRect({frame.minX(), y, frame.width, 3}, 1.5);
        context.fill(track, ink.withAlpha(0.08));
        // A small share stays visible: 0.01 of 60 is 0.6, drawn 3 wide.
        double w = std::max(frame.width * f, f > 0 ? 3.0 : 0.0);
        if (w <= 0) return;
        platform::Path filled;
        filled.addRoundedRect({frame.minX(), y, w, 3}, 1.5);
        context.fill(filled, ink.withAlpha(0.38));
    };
    platform::TextAttributes attributes;
    attributes.attachment = bar;
    return platform::AttributedString("\xEF\xBF\xBC", attributes);
}

} // namespace notch

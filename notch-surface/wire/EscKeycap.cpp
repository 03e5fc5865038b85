/*
 * Styles and measures the escape keycap. Mode numbers select its fill, border and ink, while the
 * size and position functions work from the font's x-height so the cap sits around the lowercase
 * letters.
 */
#include "notch-surface/wire/EscKeycap.h"

#include "platform/core/Text.h"
#include "platform/text/TextLayout.h"

#include <cmath>

namespace notch::EscKeycap {

int shipped(SurfaceDesign design) { return design == SurfaceDesign::classic ? previousMode : productionMode; }

double radius(int mode) { return mode == 6 ? 4 : 5; }

// No value means that no fill is drawn, which differs from a fill of alpha 0.
std::optional<double> fill(int mode) {
    if (mode == 7) return fillAlpha;
    if (mode == 8) return litFillAlpha;
    return std::nullopt;
}

std::optional<double> border(int mode) {
    if (mode == 6) return borderAlpha;
    return std::nullopt;
}

bool isChromeless(int mode) { return mode == 9; }

double inkAlpha(int mode) { return mode == 9 ? 0.3 : 1; }

double tailInkAlpha(int mode) { return mode == 9 ? 0.3 : tailAlpha; }

platform::TextAttributes attrs(const platform::Font& f, const platform::Color& color) {
    platform::TextAttributes a;
    a.font = f;
    a.foreground = color;
    a.kern = kern;
    platform::ParagraphStyle centred;
    centred.alignment = platform::TextAlignment::center;
    a.paragraphStyle = centred;
    return a;
}

double glyphWidth(const platform::Font& f, const std::string& text) {
    // Kerning follows every character; the last one's does not widen the cap.
    platform::TextAttributes plain;
    plain.font = f;
    platform::TextLayout layout(platform::AttributedString(text, plain), 0);
    // Three characters add three kerns here and lose one below, leaving the two gaps between them.
    double kerned = layout.boundingRect().width + kern * static_cast<double>(platform::graphemeCount(text));
    return std::ceil(kerned - kern);
}

platform::Size capSize(const platform::Font& f, const std::string& text) {
    return {glyphWidth(f, text) + 8, std::round(f.metrics().xHeight + 7)};
}

double capY(double baseline, const platform::Font& f) {
    double x = f.metrics().xHeight;
    // Centres the cap on the middle of the x-height. The rounded height must match capSize:
    // baseline 40 and x-height 7 give 40 - 3.5 - 7 = 29.5.
    return baseline - x / 2 - std::round(x + 7) / 2;
}

platform::Rect glyphFrame(const platform::Rect& rect, const platform::Font& f) {
    platform::FontMetrics m = f.metrics();
    // The top is set so that the baseline falls half an x-height below the middle of `rect`. The 4
    // extra points on each side give the centred text room.
    return {rect.midX() - (rect.width + 8) / 2, rect.midY() + m.xHeight / 2 - m.ascender, rect.width + 8,
            std::ceil(m.ascender - m.descender)};
}

} // namespace notch::EscKeycap

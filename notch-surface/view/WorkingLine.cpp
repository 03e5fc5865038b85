/*
 * Draws the working line of the notch view: a mark, a text label, and the crossfade that runs when
 * either changes. The two swapped methods are the outer layer. They read workingLineSwap, which
 * runs from 0 (old) to 1 (new), and call the plain draw methods once or twice inside fade. The
 * plain methods choose a look from the glyph token and animMode, where mode 5 is the moving state.
 * The text helpers on top forward to the free functions of the same name.
 */
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/layout/WorkingLabel.h"
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/view/NotchView.h"

#include "platform/core/Text.h"

#include <cmath>

namespace notch {

using platform::GraphicsContext;
using platform::Rect;

std::string NotchView::workingLineText(const platform::Json& value) { return notch::workingLineText(value); }

std::string NotchView::restingWorkingWord(const Tokens& tokens) { return tokens.str("working", "Working\u2026"); }

std::string NotchView::workingLabel(const platform::Json& value, const Tokens& tokens, double maxWidth) {
    return notch::workingLabel(value, tokens, maxWidth);
}

std::string NotchView::middleTruncated(const std::string& text, const platform::Font& font, double maxWidth) {
    return notch::middleTruncated(text, font, maxWidth);
}

// The brightness is a bell curve around the crest, which sits at phase * count. With 10 characters
// and phase 0.5 the crest is on index 5, which gets 1.0; index 6 gets about 0.82, and far
// characters settle at 0.35.
double NotchView::crestAlpha(std::size_t index, double phase, double count) {
    double d = static_cast<double>(index) - phase * count;
    return 0.35 + 0.65 * std::exp(-d * d / 3);
}

void NotchView::drawWorkingMark(GraphicsContext& g, const Rect& rect) {
    if (tokens.workingGlyph != WorkingGlyph::corvane) {
        // Outside mode 5 the glyph is drawn at the fixed time 0.6, so it holds one pose.
        double t = animMode == 5 ? orbTime * orbSpeed(tokens.workingGlyph) : 0.6;
        drawGlyph(g, rect, t);
        return;
    }
    // The negated comparisons also turn away a NaN size, which a plain <= test would let through.
    if (!(rect.width > 2) || !(rect.height > 2) || !logo) return;
    std::optional<double> time;
    if (!tokens.reducedMotion) time = logoTime;
    logo->draw(g, rect, 0.95, time, tokens.isLightSurface());
}

void NotchView::drawWorkingMarkSwapped(GraphicsContext& g, const Rect& rect) {
    Rect r = workingMarkInRect.value_or(rect);
    // A mark that stays in the same place is drawn once at full strength; only a moved one is
    // faded out and in.
    if (workingLineSwap < 1 && workingMarkWasRect && !(*workingMarkWasRect == r)) {
        Rect was = *workingMarkWasRect;
        fade(g, 1 - workingLineSwap, [&] { drawWorkingMark(g, was); });
        fade(g, workingLineSwap, [&] { drawWorkingMark(g, r); });
        return;
    }
    drawWorkingMark(g, r);
}

void NotchView::drawWorkingText(GraphicsContext& g, const Rect& rect, const std::optional<std::string>& line) {
    std::string label = workingLabel(platform::Json(line.value_or(workingLine)), tokens, rect.width);
    if (tokens.workingGlyph != WorkingGlyph::corvane && (animMode == 0 || animMode == 5)) {
        drawShimmerText(g, label, rect, animMode == 5, 14);
        return;
    }
    platform::Font font = tokens.uiFont(14, platform::FontWeight::semibold);
    platform::Color ink = tokens.isLightSurface() ? Tokens::lightInk() : tokens.serifText;
    if (animMode == 5) {
        // A crest travels along the label once per thinking cycle.
        std::vector<std::size_t> ends = platform::graphemeEnds(label);
        // Counting graphemes rather than bytes keeps a multi-byte character such as the ellipsis
        // in one piece.
        double count = static_cast<double>(ends.size());
        double x = rect.x;
        std::size_t start = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            std::string character = label.substr(start, ends[i] - start);
            start = ends[i];
            double alpha = crestAlpha(i, animPhase, count);
            DrawnText::draw(g, character, font, ink.withAlpha(ink.alpha * alpha), {x, rect.y});
            x += TextMeasure::width(character, font);
        }
        return;
    }
    DrawnText::drawCentred(g, label, font, ink, rect);
}

void NotchView::drawWorkingTextSwapped(GraphicsContext& g, const Rect& rect) {
    if (workingLineSwap >= 1) {
        drawWorkingText(g, rect, std::nullopt);
        return;
    }
    Rect was = workingLineWasRect.value_or(rect);
    Rect in = workingLineInRect.value_or(rect);
    fade(g, 1 - workingLineSwap, [&] { drawWorkingText(g, was, workingLineWas); });
    fade(g, workingLineSwap, [&] { drawWorkingText(g, in, workingLineIn.value_or(workingLine)); });
}

} // namespace notch

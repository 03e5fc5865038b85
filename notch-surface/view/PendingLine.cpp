/*
 * Draws the working glyph and the line of text that goes with it. A line's text is resolved,
 * truncated to its width and then drawn either flat or with a moving shimmer; while the text is
 * changing, the old and new lines are cross-faded through that same path. Motion comes from the
 * view's clocks, orbTime and logoTime, so a frame depends on their values at the time of drawing.
 */
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/view/DrawnText.h"
#include "notch-surface/view/NotchView.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>

namespace notch {

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;

std::string NotchView::pendingLineText(const platform::Json& value, const Tokens& tokens) {
    std::string text = workingLineText(value);
    return text.empty() ? restingWorkingWord(tokens) : text;
}

void NotchView::drawPendingGlyph(GraphicsContext& g, const Rect& rect, bool animated) {
    if (tokens.workingGlyph != WorkingGlyph::corvane) {
        // A still glyph is drawn at the fixed time 0.6, so it looks the same in each frame.
        drawGlyph(g, rect, animated ? orbTime * orbSpeed(tokens.workingGlyph) : 0.6);
        return;
    }
    if (!(rect.width > 2) || !(rect.height > 2) || !logo) return;
    std::optional<double> time;
    if (!tokens.reducedMotion) time = logoTime;
    logo->draw(g, rect, 0.95, time, tokens.isLightSurface());
}

void NotchView::drawPendingLine(GraphicsContext& g, const std::string& text, const Rect& rect, bool animated) const {
    if (!(rect.width > 8)) return;
    platform::Font font = tokens.interFont(pendingLineSize);
    // Empty text becomes the resting word here, so the line is not left blank. Truncation must
    // come before the shimmer, which draws every character it is given and does not look at the
    // rectangle's width.
    std::string line = middleTruncated(pendingLineText(platform::Json(text), tokens), font, rect.width);
    platform::Point origin{rect.x, rect.midY() - 7};
    if (animated) {
        drawShimmerText(g, line, {origin.x, origin.y, rect.width, workingLineH}, true, pendingLineSize);
        return;
    }
    DrawnText::draw(g, line, font, tokens.isLightSurface() ? Tokens::lightMuted() : tokens.muted, origin);
}

void NotchView::drawPendingLineSwapped(GraphicsContext& g, const std::string& text, const Rect& rect, bool animated) const {
    if (workingLineSwap >= 1) {
        drawPendingLine(g, text, rect, animated);
        return;
    }
    // At a swap of 0.25 the old line shows at 0.75 and the new one at 0.25. workingLineIn, when
    // set, takes the place of the passed text until the swap reaches 1.
    fade(g, 1 - workingLineSwap, [&] { drawPendingLine(g, workingLineWas, rect, animated); });
    fade(g, workingLineSwap, [&] { drawPendingLine(g, workingLineIn.value_or(text), rect, animated); });
}

// d runs from 0 at rest to 1 at the crest and moves grey and opacity together: on a dark surface,
// 0.5 gives an opacity of 0.75.
Color NotchView::shimmerColor(double d, bool light) {
    double restGrey = light ? 7.0 / 255 : 251.0 / 255;
    double crestGrey = light ? 13.0 / 255 : 1.0;
    double restAlpha = light ? 0.45 : 0.5;
    return Color::grey(restGrey + (crestGrey - restGrey) * d, restAlpha + (1 - restAlpha) * d);
}

void NotchView::drawShimmerText(GraphicsContext& g, const std::string& text, const Rect& rect, bool animated, double size) const {
    if (!std::isfinite(size) || size <= 0) return;
    platform::Font font = tokens.interFont(size);
    // Splitting at grapheme ends keeps a character made of several code points in one piece.
    std::vector<std::size_t> ends = platform::graphemeEnds(text);
    std::vector<std::string> characters;
    std::vector<double> widths;
    double total = 0;
    std::size_t start = 0;
    for (std::size_t end : ends) {
        characters.push_back(text.substr(start, end - start));
        start = end;
        widths.push_back(TextMeasure::width(characters.back(), font));
        total += widths.back();
    }
    // Stops empty or zero-width text before the division by halfWidth.
    if (!(total > 0)) return;
    // The sweep runs from -1 to 2 over two units of orbTime. For text 100 pt wide the crest
    // travels from -100 to 200, reaching 50 at orbTime 1, and it starts and ends clear of the
    // text, so the jump back is not seen.
    double sweep = animated ? std::fmod(orbTime, 2.0) * 0.5 * 3 - 1 : -1;
    double crest = sweep * total;
    double halfWidth = 0.4 * total;
    bool light = tokens.isLightSurface();
    double x = rect.x;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        double d = 0;
        // Brightness falls off linearly from the crest to the character's centre: with a total of
        // 100 and the crest at 50, a character centred at 70 gets 0.5, and one 40 pt or more away
        // gets 0.
        if (animated) d = std::max(0.0, 1 - std::abs((x - rect.x) + widths[i] / 2 - crest) / halfWidth);
        DrawnText::draw(g, characters[i], font, shimmerColor(d, light), {x, rect.y});
        x += widths[i];
    }
}

} // namespace notch

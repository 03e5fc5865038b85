/*
 * Maps a bubble style number to paddings, text insets, corner radius, fill and border; the
 * functions keep no state.
 */
#include "notch-surface/wire/BubblePresence.h"

#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/Radii.h"
#include "notch-surface/wire/V4.h"

#include <algorithm>
#include <cmath>

namespace notch::BubblePresence {

int shipped(SurfaceDesign design) { return design == SurfaceDesign::classic ? previousMode : productionMode; }

double padV(int style) { return style >= 1 ? 18 : 11; }

double histPadV(int style) { return style >= 1 ? 18 : 9; }

// The inset shrinks with the bubble so the text keeps 4 points of height. With pad 18, a height of
// 30 gives 9 and a height of 10 gives 3; below 4 the result is 1.
double textInsetY(double pad, double bubbleH) {
    if (bubbleH >= 4) return std::max(1.0, std::min(pad / 2, (bubbleH - 4) / 2));
    return std::max(1.0, std::min(0.0, pad / 2));
}

platform::Rect queuedTextRect(const platform::Rect& rect, const platform::Font& font, int presence) {
    double capLimit = presence >= 1 ? 9 : 5.5;
    double cap = rect.height >= 4 ? std::min((rect.height - 4) / 2, capLimit) : 0;
    // Centres one line of text: height 24 with a natural box of 17 gives 3.5, then held between 0
    // and the cap.
    double centre = (rect.height - std::ceil(Leading::naturalBox(font))) / 2;
    double inset = std::min(std::max(centre, 0.0), std::max(cap, 1.0));
    return rect.insetBy(11, inset);
}

double radius(int style, int bubShape, double height) {
    if (style >= 1) return Radii::bubble;
    return bubShape == 4 ? 9 : std::min(height / 2, 11.0);
}

platform::Color fill(int style, const std::function<platform::Color(double)>& neutral, const platform::Color& teal) {
    switch (style) {
    case 2: return neutral(0.22);
    case 3: return teal.withAlpha(0.16);
    case 5: return V4::bubbleFill();
    default: return neutral(0.14);
    }
}

std::optional<platform::Color> border(int style, const platform::Color& teal) {
    if (style == 4) return teal.withAlpha(0.35);
    return std::nullopt;
}

} // namespace notch::BubblePresence

/*
 * Works out the spacing to add to a font's own line height to reach a wanted multiple of its point
 * size.
 */
#include "notch-surface/wire/Leading.h"

#include "notch-surface/wire/PixelSnap.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace notch::Leading {

double naturalBox(const platform::Font& font) { return platform::TextLayout::defaultLineHeight(font); }

double toReach(double em, const platform::Font& font) {
    // At 14 points with a natural line of 17, 1.35 em gives 18.9 - 17 = 1.9 before snapping.
    double d = em * font.pointSize() - naturalBox(font);
    if (!std::isfinite(d)) return 0;
    return std::max(0.0, snapPx(d));
}

double reply(const platform::Font& font) { return toReach(replyEm, font); }

double bubble(const platform::Font& font) { return toReach(bubbleEm, font); }

} // namespace notch::Leading

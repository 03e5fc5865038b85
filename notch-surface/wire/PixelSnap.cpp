/*
 * Rounds point coordinates to whole device pixels, using one global scale that the setter replaces
 * in the normal run.
 */
#include "notch-surface/wire/PixelSnap.h"

#include "notch-surface/wire/ReplyBuild.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <cmath>

namespace notch {

double surfaceBackingScale = 2.0;

double snapPx(double value) {
    if (!std::isfinite(value)) return 0;
    // The global can be written from anywhere; the floor of 1 keeps the division below away from
    // zero.
    double s = std::max(surfaceBackingScale, 1.0);
    // At scale 2, 10.3 becomes 20.6, rounds to 21 and returns 10.5.
    return std::round(value * s) / s;
}

platform::Rect snapPx(const platform::Rect& rect) { return {snapPx(rect.x), snapPx(rect.y), rect.width, rect.height}; }

void setSurfaceBackingScale(double scale) {
    if (runMode != RunMode::normal) return;
    double next = std::isfinite(scale) && scale >= 1 ? scale : 2.0;
    if (next == surfaceBackingScale) return;
    surfaceBackingScale = next;
    // Renderings made at the old scale carry spacing snapped to it.
    ReplyBuild::reset();
}

} // namespace notch

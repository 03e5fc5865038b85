/*
 * Turns optional colours into plain numbers and yes/no answers that checks can compare. The
 * readings share one gate, so an absent or non-finite colour gives -1 or false instead of a number
 * that looks real.
 */
#include "notch-surface/selfcheck/ColourProbes.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

namespace {

// The presence test comes first because the component reads dereference the optional. One NaN or
// infinite component is enough to reject the colour.
bool readable(const std::optional<platform::Color>& c) {
    return c && std::isfinite(c->red) && std::isfinite(c->green) && std::isfinite(c->blue) && std::isfinite(c->alpha);
}

} // namespace

double lum(const std::optional<platform::Color>& colour) {
    if (!readable(colour)) return -1;
    return std::max({colour->red, colour->green, colour->blue});
}

double saturation(const std::optional<platform::Color>& colour) {
    if (!readable(colour)) return -1;
    const double high = std::max({colour->red, colour->green, colour->blue});
    const double low = std::min({colour->red, colour->green, colour->blue});
    // Black has no largest component to divide by, so it reads as 0. Red 1 with green and blue 0.5
    // gives (1 - 0.5) / 1 = 0.5.
    return high <= 0 ? 0 : (high - low) / high;
}

bool sameInk(const std::optional<platform::Color>& a, const std::optional<platform::Color>& b) {
    if (!readable(a) || !readable(b)) return false;
    return std::fabs(a->red - b->red) < 0.01 && std::fabs(a->green - b->green) < 0.01 && std::fabs(a->blue - b->blue) < 0.01 &&
           std::fabs(a->alpha - b->alpha) < 0.01;
}

bool lightNeutral(const std::optional<platform::Color>& colour) {
    // The gate must lead: the -1 saturation of an unreadable colour would pass the below-0.2 test.
    return readable(colour) && colour->alpha > 0.15 && saturation(colour) < 0.2 && lum(colour) > 0.55;
}

} // namespace notch::selfcheck

/*
 * Turns a host's geometry message into a screen and notch that layouts can use. `from` reads each
 * field leniently, giving bad ones a default such as 0 or -1, and `sanitize` then replaces what is
 * out of range. The repair runs from the screen to the notch's size to its position, because each
 * step relies on the values settled before it.
 */
#include "notch-surface/wire/Geometry.h"

#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

constexpr double fallbackScreenWidth = 1512;
constexpr double fallbackScreenHeight = 982;
constexpr double smallestScreenSide = 100;
constexpr double widestDefaultNotch = 200;
constexpr double narrowestNotch = 120;
constexpr double defaultNotchHeight = 32;
constexpr double lowestNotch = 20;
constexpr double tallestNotch = 60;

// A finite number; anything else takes the default. Wider than a payload key:
// a boolean given where a number is expected counts as 1 or 0.
double usable(const platform::Json& message, const char* key, double otherwise) {
    if (auto flag = boolOf(message, key)) return *flag ? 1 : 0;
    return numberOf(message, key).value_or(otherwise);
}

std::int64_t displayIdOf(const platform::Json& message) {
    double value = usable(message, "displayId", 0);
    // Clamped before the cast, since casting a double outside the target range is undefined. 3e9
    // becomes 2147483647 and -1.9 becomes -1.
    return static_cast<std::int64_t>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

platform::Rect screenOf(const platform::Json& message) {
    const auto* screen = memberOf(message, "screen");
    if (!screen || !screen->is_object()) return {};
    return {usable(*screen, "x", 0), usable(*screen, "y", 0), usable(*screen, "w", 0), usable(*screen, "h", 0)};
}

} // namespace

Geometry Geometry::fallback() {
    return {0, 656, 200, 32, platform::Rect{0, 0, fallbackScreenWidth, fallbackScreenHeight}, false};
}

Geometry Geometry::from(const platform::Json& message) {
    Geometry geometry;
    geometry.displayId = displayIdOf(message);
    geometry.notchX = usable(message, "notchX", -1);
    geometry.notchWidth = usable(message, "notchWidth", 0);
    geometry.notchHeight = usable(message, "notchHeight", 0);
    geometry.screen = screenOf(message);
    geometry.isVirtual = boolOf(message, "virtual").value_or(false);
    geometry.sanitize();
    return geometry;
}

void Geometry::sanitize() {
    if (!std::isfinite(screen.width) || !(screen.width > smallestScreenSide)) screen.width = fallbackScreenWidth;
    if (!std::isfinite(screen.height) || !(screen.height > smallestScreenSide)) screen.height = fallbackScreenHeight;
    if (!std::isfinite(screen.x)) screen.x = 0;
    if (!std::isfinite(screen.y)) screen.y = 0;

    // A width over half the screen is dropped together with its position: -1 makes the last step
    // centre the notch. On a 1512-point screen the new width is min(504, 200) = 200 and the
    // position (1512 - 200) / 2 = 656, as in `fallback`.
    if (!std::isfinite(notchWidth) || !(notchWidth > 0) || notchWidth > screen.width / 2) {
        notchX = -1;
        notchWidth = std::min(screen.width / 3, widestDefaultNotch);
    }
    if (std::isfinite(notchHeight) && notchHeight > 0) {
        // A height of 5 is raised to 20 here, and one of 80 is cut to 60 below.
        notchHeight = std::max(notchHeight, lowestNotch);
    } else {
        notchHeight = defaultNotchHeight;
    }
    notchHeight = std::min(notchHeight, tallestNotch);
    notchWidth = std::max(notchWidth, narrowestNotch);
    // Tested last, against the final width. The position counts from the screen's left edge, so
    // `screen.x` plays no part.
    if (!std::isfinite(notchX) || notchX < 0 || notchX + notchWidth > screen.width) {
        notchX = (screen.width - notchWidth) / 2;
    }
}

} // namespace notch

/*
 * Works out the notch geometry from a screen description and puts the probe's facts into one JSON
 * line, without touching a window itself.
 */
#include "notch-surface/lab/ProbeReport.h"

#include "notch-surface/wire/RectJson.h"

namespace notch {

namespace {

constexpr int notchedSince = 12;

} // namespace

Geometry probeGeometry(const std::optional<platform::desktop::Screen>& screen, platform::desktop::SystemVersion version) {
    // The start: a 1512 by 982 point screen with a centred 200-point notch.
    Geometry geometry = Geometry::fallback();
    if (!screen) return geometry;
    geometry.screen = {0, 0, screen->frame.width, screen->frame.height};
    geometry.displayId = screen->id;
    const bool housing =
        version.major >= notchedSince && screen->safeAreaTop > 0 && screen->auxiliaryTopLeft && screen->auxiliaryTopRight;
    // The screen's own size and id are already filled in by now; only the notch keeps its fallback
    // values.
    if (!housing) return geometry;
    // The auxiliary areas are measured in the same space as the frame, so its left edge is taken
    // off. With a frame at x 100, a left area ending at 756 and a right one starting at 956,
    // notchX is 656 and the width is 956 - 100 - 656 = 200.
    const double left = screen->frame.x;
    geometry.notchX = screen->auxiliaryTopLeft->maxX() - left;
    double width = screen->auxiliaryTopRight->x - left - geometry.notchX;
    // Areas that overlap would give a negative width, which becomes 0 before sanitize sees it.
    geometry.notchWidth = width < 0 ? 0 : width;
    geometry.notchHeight = screen->safeAreaTop;
    geometry.sanitize();
    return geometry;
}

std::optional<std::uint32_t> probeWindowId(std::int64_t windowNumber) {
    if (windowNumber < 0 || windowNumber > std::int64_t{UINT32_MAX}) return std::nullopt;
    return static_cast<std::uint32_t>(windowNumber);
}

platform::Json probeLine(const ProbeFacts& facts) {
    platform::Json line = {
        {"t", "probe"}, {"found", !facts.listed.empty()}, {"windowNumber", facts.windowNumber}, {"levelRaw", facts.levelRaw}};
    line["appkitFrame"] = rectJSON(facts.appkitFrame);
    line["geometry"] = {{"notchX", round1(facts.geometry.notchX)},
                        {"notchWidth", round1(facts.geometry.notchWidth)},
                        {"notchHeight", round1(facts.geometry.notchHeight)}};
    if (facts.listed.empty()) return line;
    const ServerWindow& first = facts.listed.front();
    // The layer key is written for every listed window, with -1 when the server gave none, whereas
    // bounds is simply left out.
    line["serverLayer"] = first.layer.value_or(-1);
    if (first.bounds) line["bounds"] = rectJSON(*first.bounds);
    return line;
}

} // namespace notch

#include "tools/picture-overview/OverviewLayout.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr double margin = 24;
constexpr double columnGap = 32;
constexpr double captionGap = 8;

} // namespace

OverviewLayout layOutOverview(const std::vector<OverviewTile>& tiles) {
    OverviewLayout layout;
    double x = margin;
    double tallest = 0;
    for (const OverviewTile& tile : tiles) {
        platform::Rect picture{x, margin, tile.picture.width, tile.picture.height};
        layout.places.push_back({picture, {x, picture.maxY() + captionGap}});
        tallest = std::max(tallest, tile.picture.height + captionGap + tile.caption.height);
        // Whole pixels a column, so every picture starts on a pixel.
        x += std::ceil(std::max(tile.picture.width, tile.caption.width)) + columnGap;
    }
    double width = tiles.empty() ? 2 * margin : x - columnGap + margin;
    layout.canvas = {width, std::ceil(margin + tallest + margin)};
    return layout;
}

} // namespace tools

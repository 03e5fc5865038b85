#pragma once

#include "platform/gfx/Rect.h"

#include <vector>

namespace tools {

// One picture of the overview as drawn: the picture's size and its name's size.
struct OverviewTile {
    platform::Size picture;
    platform::Size caption;
};

// Where a tile's picture goes and where its name starts (top left).
struct OverviewPlace {
    platform::Rect picture;
    platform::Point caption;
};

struct OverviewLayout {
    platform::Size canvas;
    std::vector<OverviewPlace> places;
};

// The tiles side by side in one row, in order, tops aligned, each name under
// its picture; a name wider than its picture widens its column. The canvas
// is whole pixels.
OverviewLayout layOutOverview(const std::vector<OverviewTile>& tiles);

} // namespace tools

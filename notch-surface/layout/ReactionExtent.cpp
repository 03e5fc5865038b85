#include "notch-surface/layout/ReactionExtent.h"

#include "notch-surface/wire/AssistantReactionMark.h"

#include <algorithm>
#include <cmath>

namespace notch {
namespace {

constexpr double badgeWidth = 36;
constexpr double badgeHeight = 28;
constexpr double columnStep = 40;
constexpr double rowStep = 32;

} // namespace

int reactionMarkCount(const platform::Json& value) { return AssistantReactionMark::count(&value); }

int reactionBadgesPerRow(double bubbleWidth) {
    // A width that is not a number counts as the narrowest bubble.
    double width = std::isnan(bubbleWidth) ? badgeWidth : std::max(bubbleWidth, badgeWidth);
    double fit = std::floor((width - 2) / columnStep);
    if (!(fit >= 1)) return 1;
    return fit > 1e6 ? 1000000 : static_cast<int>(fit);
}

std::vector<platform::Rect> reactionBadgeFrames(int count, const platform::Rect& bubble) {
    std::vector<platform::Rect> frames;
    if (count <= 0) return frames;
    int perRow = reactionBadgesPerRow(bubble.width);
    frames.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int row = i / perRow;
        int column = i % perRow;
        int inRow = std::min(count - row * perRow, perRow);
        frames.push_back(
            {bubble.maxX() - 2 - columnStep * (inRow - column), bubble.maxY() - 6 + rowStep * row, badgeWidth, badgeHeight});
    }
    return frames;
}

double reactionExtraHeight(const platform::Json& value, double bubbleWidth) {
    int count = reactionMarkCount(value);
    if (count == 0) return 0;
    int perRow = reactionBadgesPerRow(bubbleWidth);
    int rows = (count + perRow - 1) / perRow;
    return rows * rowStep - 10;
}

} // namespace notch

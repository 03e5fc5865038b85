#pragma once

#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <vector>

namespace notch {

// The geometry of reaction badges under a bubble, shared by the layout's
// reservation, the badge views and the painted badges.

// The number of marks a loose list value reads as (the marks' own reader).
int reactionMarkCount(const platform::Json& value);
// How many badges fit side by side under a bubble of that width (at least 1).
int reactionBadgesPerRow(double bubbleWidth);
// The badge frames under a bubble: rows right-aligned 6 pt inside its right
// edge, the first overlapping its bottom by 6 pt, each further row 32 pt lower.
std::vector<platform::Rect> reactionBadgeFrames(int count, const platform::Rect& bubble);
// How far a bubble's badges reach below its bottom edge: 0 without marks, else
// 32 per row of badges less 10.
double reactionExtraHeight(const platform::Json& value, double bubbleWidth);

} // namespace notch

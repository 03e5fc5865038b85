#pragma once

#include "platform/core/Json.h"

namespace notch {

// The number of well-formed reaction marks in a loose list value.
int reactionMarkCount(const platform::Json& value);
// How far a bubble's reaction badges reach below its bottom edge: 0 without
// marks, else 32 per row of badges less 10.
double reactionExtraHeight(const platform::Json& value, double bubbleWidth);

} // namespace notch

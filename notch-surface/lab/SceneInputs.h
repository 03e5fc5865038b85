#pragma once

#include "platform/core/Json.h"

#include <vector>

namespace notch {

// The level of the i-th wave of a burst: a smooth swing between 0.3 and 0.75,
// about 17 waves a period.
double waveLevel(int i);

// Every level times `factor`, in order: one step of a listening wind-down.
std::vector<double> fadedLevels(const std::vector<double>& levels, double factor);

// History rows `begin` up to `end`: the user's pricing question on even rows,
// the assistant's answer on odd ones.
platform::Json sixRowHistory(int begin = 0, int end = 6);

} // namespace notch

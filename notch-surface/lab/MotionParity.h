#pragma once

#include "notch-surface/companion/VeskMotionAsset.h"
#include "platform/core/Json.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// The logo's pose at many sample times, for comparing the drawn motion with
// its source: a steady sweep over two cycles, every turning frame after three
// turn starts, the seams where the motion can jump, and the expression part.
struct MotionParity {
    static constexpr double sweepStep = 0.1;
    static constexpr std::array<double, 3> atlasSweepBases = {30, 60, 90};
    static constexpr std::array<double, 10> probeTimes = {23.999, 24, 24.001, 30.1, 32.9, 14.470833, 19.8, 72.799, 72.8, 72.801};
    static constexpr std::array<double, 6> turnSeamTimes = {2699.999, 2700, 2700.001, 4083.199, 4083.2, 4083.201};
    static constexpr double expressionStart = 0.0031;
    static constexpr double expressionStepsPerSecond = 73;

    // The sample times in file order. Each sweep's times are counted by index
    // and end at its end, within rounding, so no count depends on summing drift.
    static std::vector<double> sampleTimes(const VeskMotionAsset& logo);
    // One time's record: "time", "frame" (-1 when no turning frame shows),
    // "body", "left" and "right".
    static platform::Json record(const VeskMotionAsset& logo, double t);
    // The records of every sample time as one compact line with sorted keys;
    // none when it cannot be written whole.
    static std::optional<std::string> fileText(const VeskMotionAsset& logo);
};

} // namespace notch

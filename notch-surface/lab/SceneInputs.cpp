/*
 * Generates repeatable sample data for scenes, wave levels and history rows, from plain arithmetic
 * with no stored state.
 */
#include "notch-surface/lab/SceneInputs.h"

#include <cmath>

namespace notch {

// Wave 0 sits mid-swing: 0.5 * 0.45 + 0.3 = 0.525.
double waveLevel(int i) { return (std::sin(i / 2.7) * 0.5 + 0.5) * 0.45 + 0.3; }

std::vector<double> fadedLevels(const std::vector<double>& levels, double factor) {
    std::vector<double> faded;
    faded.reserve(levels.size());
    for (double level : levels) faded.push_back(level * factor);
    return faded;
}

platform::Json sixRowHistory(int begin, int end) {
    platform::Json rows = platform::Json::array();
    for (int k = begin; k < end; ++k) {
        // Parity follows `k`, not the position in the result, so an odd `begin` opens with an
        // answer. An empty range gives an empty array.
        if (k % 2 == 0)
            rows.push_back({{"who", "user"}, {"text", "And where did we land on the pricing page?"}});
        else
            rows.push_back({{"who", "vesk"}, {"text", "Marketing has it. Back Thursday, final read is yours."}});
    }
    return rows;
}

} // namespace notch

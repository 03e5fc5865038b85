/*
 * Repeats a timing trial until it holds or the runs are used up, printing a line for each miss, so
 * a late pass still shows the earlier ones.
 */
#include "tests/support/TimingRuns.h"

#include <iostream>

namespace vesk::test {

void sayTimingFailed(const std::string& name, int run, const std::string& measured) {
    std::cout << "timing check " << name << " failed in run " << run << " of " << timingRuns;
    if (!measured.empty()) std::cout << " (" << measured << ")";
    // Flushed at once, so the line is out before the next trial starts.
    std::cout << (run < timingRuns ? ", running again" : ": counted as failed") << std::endl;
}

bool timingHoldsInOneOfThreeRuns(const std::string& name, const std::function<std::string()>& trial) {
    for (int run = 1; run <= timingRuns; ++run) {
        const std::string measured = trial();
        if (measured.empty()) return true;
        sayTimingFailed(name, run, measured);
    }
    return false;
}

} // namespace vesk::test

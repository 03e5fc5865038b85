/*
 * Checks that chooseRunMode ranks selftest over probe over snapshot, whatever their order among
 * the arguments.
 */
#include "notch-surface/wire/RunMode.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

// With "--snapshot" first and "--probe" last, probe still wins; "--Probe" differs in case and
// leaves the mode normal.
TEST(RunMode, TheFirstOfSelftestProbeSnapshotWins) {
    struct Case {
        std::vector<std::string> args;
        RunMode mode;
    } cases[] = {
        {{}, RunMode::normal},
        {{"--verbose"}, RunMode::normal},
        {{"--snapshot", "/out", "--probe"}, RunMode::probe},
        {{"--probe", "--selftest"}, RunMode::selftest},
        {{"/out", "--snapshot"}, RunMode::snapshot},
        {{"--Probe"}, RunMode::normal},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseRunMode(c.args), c.mode);
}

} // namespace
} // namespace notch

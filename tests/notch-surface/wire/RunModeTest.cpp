#include "notch-surface/wire/OfflineModes.h"
#include "notch-surface/wire/RunMode.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace notch {
namespace {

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

TEST(RunMode, SnapshotFolderFollowsTheFlagUnlessAnotherOptionDoes) {
    const std::string fallback = std::filesystem::current_path().string() + "/vesk-notch-shots";
    EXPECT_EQ(snapshotOutDir({"--snapshot", "/tmp/shots"}), "/tmp/shots");
    EXPECT_EQ(snapshotOutDir({"--film", "f.json", "--snapshot", "rel/shots", "--snapshot", "/other"}), "rel/shots");
    EXPECT_EQ(snapshotOutDir({"--snapshot", "--film"}), fallback);
    EXPECT_EQ(snapshotOutDir({"--snapshot"}), fallback);
}

} // namespace
} // namespace notch

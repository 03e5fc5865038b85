/*
 * Checks how the output folder is picked from the command line arguments, with a folder under the
 * current directory as the fallback.
 */
#include "notch-surface/lab/SnapshotMode.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace notch {
namespace {

TEST(SnapshotMode, SnapshotFolderFollowsTheFlagUnlessAnotherOptionDoes) {
    const std::string fallback = std::filesystem::current_path().string() + "/vesk-notch-shots";
    EXPECT_EQ(snapshotOutDir({"--snapshot", "/tmp/shots"}), "/tmp/shots");
    EXPECT_EQ(snapshotOutDir({"--film", "f.json", "--snapshot", "rel/shots", "--snapshot", "/other"}), "rel/shots");
    // A next word that is itself an option is not taken as the folder.
    EXPECT_EQ(snapshotOutDir({"--snapshot", "--film"}), fallback);
    EXPECT_EQ(snapshotOutDir({"--snapshot"}), fallback);
}

} // namespace
} // namespace notch

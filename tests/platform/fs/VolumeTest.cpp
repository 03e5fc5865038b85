/*
 * Checks how mount table lines are parsed, how the mount holding a path is picked, what a path's
 * volume reports, and how capability records answer. The mount tests work on literal text and
 * lists, while the volume test compares a temporary folder with one in shared memory and skips
 * where the two cannot be told apart. The capability tests change forced answers that outlast a
 * single call, so their fixture clears them after each test.
 */
#include "platform/fs/FileStatus.h"
#include "platform/fs/Volume.h"
#include "platform/fs/VolumeCapabilities.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

using namespace platform;
using vesk::test::TempDir;

namespace {

TEST(MountInfo, ParsesLinesWithOptionalFieldsAndEscapes) {
    // Any number of optional fields may stand before the lone "-", so type and source are found
    // after it, not by a fixed position. "\040" is octal 32, a space.
    auto entry = parseMountInfoLine("36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 shared:2 - ext4 /dev/root rw");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mountPoint, "/mnt/my disk");
    EXPECT_EQ(entry->fileSystemType, "ext4");
    EXPECT_EQ(entry->source, "/dev/root");
    EXPECT_EQ(entry->id, 36u);
    EXPECT_EQ(entry->device, makedev(98, 0));
    EXPECT_EQ(entry->root, "/mnt1");
    // A bind mount of a folder whose name holds a space and a backslash.
    auto bound = parseMountInfoLine("812 29 259:3 /home/a\\134b\\040c /mnt/x rw - ext4 /dev/nvme0n1p3 rw");
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->root, "/home/a\\b c");
    EXPECT_EQ(bound->device, makedev(259, 3));
    // A line without the separator, with an id that is no number, with a device lacking its minor
    // part, or with no text gives no entry at all, not a half-filled one.
    EXPECT_FALSE(parseMountInfoLine("36 35 98:0 /mnt1 /mnt rw"));
    EXPECT_FALSE(parseMountInfoLine("x 35 98:0 /mnt1 /mnt rw - ext4 /dev/root rw"));
    EXPECT_FALSE(parseMountInfoLine("36 35 98 /mnt1 /mnt rw - ext4 /dev/root rw"));
    EXPECT_FALSE(parseMountInfoLine(""));
}

TEST(MountInfo, FindsTheLongestAndLatestMountHoldingAPath) {
    // The later "/data" hides the earlier one, so "c" must win over "b" although both match at
    // equal length.
    std::vector<MountEntry> mounts = {{"/", "ext4", "a"}, {"/data", "xfs", "b"}, {"/data", "tmpfs", "c"}, {"/dat", "vfat", "d"}};
    EXPECT_EQ(mountHolding(mounts, "/data/x")->source, "c");
    EXPECT_EQ(mountHolding(mounts, "/data")->source, "c");
    // "/database" starts with the text "/data" but is not below that folder, so only "/" holds it.
    EXPECT_EQ(mountHolding(mounts, "/database")->source, "a");
    EXPECT_EQ(mountHolding(mounts, "/dat/x")->source, "d");
    EXPECT_EQ(mountHolding(mounts, "/")->source, "a");
}

TEST(Volume, TellsTheSharedMemoryVolumeFromTheDisk) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm for a second volume";
    TempDir disk;
    TempDir memory("/dev/shm");
    auto onDisk = volumeOf(disk.path());
    auto inMemory = volumeOf(memory.path());
    ASSERT_TRUE(onDisk.ok() && inMemory.ok());
    EXPECT_EQ(inMemory->mountPoint, "/dev/shm");
    EXPECT_EQ(inMemory->fileSystemType, "tmpfs");
    EXPECT_GT(inMemory->totalBytes, 0u);
    // Equal device numbers mean both folders share one volume, and the comparisons below would
    // then fail for no good reason.
    if (statusOf(disk.path())->device == statusOf(memory.path())->device) {
        GTEST_SKIP() << "the temporary folder lies in /dev/shm here";
    }
    EXPECT_NE(onDisk->mountPoint, "/dev/shm");
    EXPECT_FALSE(onDisk->fileSystemType.empty());
    // The two halves form one id: one of them may match by chance, but not both.
    EXPECT_FALSE(onDisk->fsid[0] == inMemory->fsid[0] && onDisk->fsid[1] == inMemory->fsid[1]);
    EXPECT_EQ(volumeOf(disk / "missing").error(), ENOENT);
}

class VolumeCapabilitiesTest : public ::testing::Test {
protected:
    void TearDown() override { clearForcedVolumeCapabilities(); }
};

TEST_F(VolumeCapabilitiesTest, ModelLeavesRenameAndAttributesOpenAndDeniesHiddenFiles) {
    auto record = volumeCapabilities("/");
    ASSERT_TRUE(record);
    using namespace volumeCapability;
    // A bit in valid tells whether there is an answer, and the same bit in capabilities is that
    // answer. A clear valid bit therefore means unknown, not no.
    EXPECT_FALSE(record->valid[interfacesSet] & exclusiveRename);
    EXPECT_FALSE(record->valid[interfacesSet] & extendedAttributes);
    EXPECT_TRUE(record->valid[formatSet] & hiddenFiles);
    EXPECT_FALSE(record->capabilities[formatSet] & hiddenFiles);
    EXPECT_FALSE(volumeCapabilities(""));
}

TEST_F(VolumeCapabilitiesTest, ForcedAnswersWinAndClear) {
    using namespace volumeCapability;
    forceVolumeCapability(interfacesSet, exclusiveRename, true);
    // nullopt forces "unknown" by clearing the valid bit, whereas false, forced further down,
    // keeps valid set and clears only the capability.
    forceVolumeCapability(formatSet, hiddenFiles, std::nullopt);
    auto record = volumeCapabilities("/");
    EXPECT_TRUE(record->valid[interfacesSet] & exclusiveRename);
    EXPECT_TRUE(record->capabilities[interfacesSet] & exclusiveRename);
    EXPECT_FALSE(record->valid[formatSet] & hiddenFiles);
    forceVolumeCapability(interfacesSet, exclusiveRename, false);
    record = volumeCapabilities("/");
    EXPECT_TRUE(record->valid[interfacesSet] & exclusiveRename);
    EXPECT_FALSE(record->capabilities[interfacesSet] & exclusiveRename);
    clearForcedVolumeCapabilities();
    EXPECT_FALSE(volumeCapabilities("/")->valid[interfacesSet] & exclusiveRename);
}

} // namespace

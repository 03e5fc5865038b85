/*
 * Checks the file-system primitives under the file verbs against real files: name tests, volume
 * roots and metadata folders, remembered volume capabilities, folder listing and walking, deferred
 * closes and the shapes of failures. Most cases build a small tree in the fixture's temporary
 * folder and ask a primitive about it directly. Cases that need a second volume use /dev/shm and
 * skip without it, and the permission case runs its questions as an unprivileged user. Capability
 * answers outlive a single call, so that case has to forget them before it can force a new one.
 */
#include "hands-executor/files/DeferredClose.h"
#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileOperations.h"

#include "tests/hands-executor/files/FileEngineFixture.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::failureOf;
using vesk::test::runUnprivileged;
using vesk::test::writeFile;

namespace {

using Primitives = hands::test::FileEngineFixture;

TEST_F(Primitives, NameTestsNeverFollowAFinalLink) {
    writeFile(dir / "file", "x");
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("folder", (dir / "folderLink").c_str()), 0);

    // The link's target does not exist, so a test that followed the link would call the name free,
    // although creating anything there would fail with EEXIST.
    EXPECT_TRUE(handsTaken(dir / "dangling"));
    EXPECT_FALSE(handsGone(dir / "dangling"));
    // This question is about the target: a link to a folder counts as a folder, while the two
    // tests above answer for the link itself.
    EXPECT_TRUE(handsIsFolder(dir / "folderLink"));
    EXPECT_FALSE(handsVolumeRoot(dir / "folderLink"));
    EXPECT_FALSE(handsIsFolder(dir / "file"));
    EXPECT_TRUE(handsGone(dir / "missing"));
    EXPECT_TRUE(handsGone(dir / "file/below")); // ENOTDIR
    EXPECT_FALSE(handsTaken(dir / "missing"));
}

TEST_F(Primitives, WhatCannotBeSeenIsNotGone) {
    // The unprivileged user must be able to reach this folder, so that the 0700 on "closed" is the
    // only thing in its way. Root would pass that mode, hence the dropped privileges.
    vesk::test::openToEveryone(dir.path());
    ASSERT_EQ(mkdir((dir / "closed").c_str(), 0700), 0);
    writeFile(dir / "closed/inside", "");
    // Both answers travel back in one integer: 1 for gone, 2 for listed, 3 for both. Zero is the
    // wanted result, and -1 is left to mean that the privileges could not be dropped.
    int answer = runUnprivileged([&] {
        bool gone = handsGone(dir / "closed/inside");
        bool listed = handsEntries(dir / "closed").has_value();
        return (gone ? 1 : 0) | (listed ? 2 : 0);
    });
    ASSERT_NE(answer, -1) << "could not drop privileges";
    EXPECT_EQ(answer, 0) << "EACCES must read as neither gone nor listable";
}

TEST_F(Primitives, SameEntryNeedsOneLinkForFiles) {
    writeFile(dir / "file", "x");
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    writeFile(dir / "other", "x");
    EXPECT_TRUE(handsSameEntry(dir / "file", dir / "file"));
    EXPECT_TRUE(handsSameEntry(dir / "folder", dir / "folder"));
    EXPECT_FALSE(handsSameEntry(dir / "file", dir / "other"));
    EXPECT_FALSE(handsSameEntry(dir / "file", dir / "missing"));
    ASSERT_EQ(link((dir / "file").c_str(), (dir / "hardlink").c_str()), 0);
    // Both names now lead to one file with two links, so matching identity alone would wrongly
    // call them one entry.
    EXPECT_FALSE(handsSameEntry(dir / "file", dir / "hardlink"));
    // Even the same path compared with itself fails once the link count is 2. Folders are exempt,
    // as the check further up shows, because their link count is commonly above one anyway.
    EXPECT_FALSE(handsSameEntry(dir / "file", dir / "file"));
}

TEST_F(Primitives, VolumeRootIsTheMountPointItself) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm for a second volume";
    EXPECT_EQ(handsVolumeRoot("/"), "/");
    EXPECT_EQ(handsVolumeRoot("/dev/shm"), "/dev/shm");
    writeFile(dir / "file", "");
    EXPECT_FALSE(handsVolumeRoot(dir.path()));
    EXPECT_FALSE(handsVolumeRoot(dir / "file"));
    // A path that cannot be examined is a failure, not an empty answer, so a caller cannot mistake
    // a missing file for one that merely is no mount point.
    Failure missing = failureOf([&] { handsVolumeRoot(dir / "missing"); });
    EXPECT_EQ(missing.code, "action_failed");
    EXPECT_EQ(missing.message, handsFileError(ENOENT));
}

TEST_F(Primitives, MetadataFoldersCountOnlyDirectlyInsideTheRoot) {
    ASSERT_EQ(mkdir((dir / ".Trashes").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "sub/.Trashes").c_str(), 0700), 0);
    writeFile(dir / ".fseventsd", "");
    // The second argument decides what the root is, so an ordinary temporary folder can play the
    // volume here. Without a root, no name counts as metadata.
    EXPECT_EQ(handsVolumeMetadataDirectory(dir / ".Trashes", dir.path()), ".Trashes");
    EXPECT_FALSE(handsVolumeMetadataDirectory(dir / ".Trashes", std::nullopt));
    EXPECT_FALSE(handsVolumeMetadataDirectory(dir / "sub/.Trashes", dir.path()));
    EXPECT_FALSE(handsVolumeMetadataDirectory(dir / ".fseventsd", dir.path())); // not a folder
    EXPECT_FALSE(handsVolumeMetadataDirectory(dir / "sub", dir.path()));
}

TEST_F(Primitives, CapabilityAnswersAreKeptPerVolumeUnknownIncluded) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm for a second volume";
    renamesExclusively(false);
    EXPECT_EQ(handsRenamesExclusively(dir.path()), HandsAnswer::no);
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::exclusiveRename, true);
    EXPECT_EQ(handsRenamesExclusively(dir.path()), HandsAnswer::no); // kept from the first answer

    // Without forgetting, the "no" kept above would hide the next forced value.
    handsForgetVolumeCapabilities();
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::exclusiveRename,
                                    std::nullopt);
    EXPECT_EQ(handsRenamesExclusively(dir.path()), HandsAnswer::unknown);
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::exclusiveRename, true);
    // Unknown is remembered like any other answer: the capability is now forced to true, yet this
    // volume is not asked again.
    EXPECT_EQ(handsRenamesExclusively(dir.path()), HandsAnswer::unknown);
    EXPECT_EQ(handsRenamesExclusively("/dev/shm"), HandsAnswer::yes); // another volume, asked afresh
    EXPECT_EQ(handsRenamesExclusively(dir / "missing"), HandsAnswer::unknown);
    EXPECT_FALSE(handsKeepsHidden(dir.path()));
}

TEST_F(Primitives, EntriesOfAnEmptyFolderAreAnEmptyList) {
    ASSERT_EQ(mkdir((dir / "empty").c_str(), 0700), 0);
    writeFile(dir / "file", "");
    // An empty list and no list are different answers: the first is a readable folder with nothing
    // in it, the second a name that could not be listed as a folder.
    EXPECT_EQ(handsEntries(dir / "empty"), std::vector<std::string>{});
    EXPECT_FALSE(handsEntries(dir / "missing"));
    EXPECT_FALSE(handsEntries(dir / "file"));
}

TEST_F(Primitives, WalkListsEverythingBeneathAndSkipsRootMetadataOnly) {
    for (const auto& name : handsVolumeMetadataNames()) ASSERT_EQ(mkdir((dir / name).c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "a/.Trashes").c_str(), 0700), 0);
    writeFile(dir / "a/.Trashes/f", "");
    writeFile(dir / "a/x", "");
    // Following this link would lead back to the walked folder and around again.
    ASSERT_EQ(symlink("..", (dir / "a/up").c_str()), 0); // listed, never entered

    auto withRoot = handsWalk(dir.path(), dir.path());
    std::sort(withRoot.begin(), withRoot.end());
    EXPECT_EQ(withRoot,
              (std::vector<std::string>{dir / "a", dir / "a/.Trashes", dir / "a/.Trashes/f", dir / "a/up", dir / "a/x"}));

    auto withoutRoot = handsWalk(dir.path(), std::nullopt);
    // Each metadata folder at the top is empty and adds exactly one entry, so the difference
    // between the two walks is the number of those names.
    EXPECT_EQ(withoutRoot.size(), withRoot.size() + handsVolumeMetadataNames().size());
    EXPECT_EQ(std::count(withoutRoot.begin(), withoutRoot.end(), dir.path()), 0);
    // Children of one folder stay together, each listed before anything beneath it.
    auto position = [&](const std::string& path) { return std::find(withoutRoot.begin(), withoutRoot.end(), path); };
    EXPECT_LT(position(dir / "a"), position(dir / "a/x"));
    EXPECT_LT(position(dir / "a/.Trashes"), position(dir / "a/.Trashes/f"));
}

TEST_F(Primitives, DeepFoldersWalkWithoutRecursion) {
    std::string path = dir.path();
    for (int depth = 0; depth < 300; ++depth) {
        path += "/d";
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    // Each level holds one folder, so 300 levels give 300 entries. The walked folder itself is not
    // counted.
    EXPECT_EQ(handsWalk(dir.path(), std::nullopt).size(), 300u);
}

// Closes are handed to the thread in batches: whatever was handed over, a few
// or many, is closed once the closer goes.
TEST(DeferredClose, ClosesEveryDescriptorHandedOverByTheTimeItGoes) {
    for (int count : {1, 15, 16, 17, 300}) {
        std::vector<int> numbers;
        {
            // The inner scope ends the closer before the descriptors are checked, so its
            // destructor must have finished every close by then.
            HandsDeferredClose closer;
            for (int i = 0; i < count; ++i) {
                auto opened = platform::openFile("/dev/null", O_RDONLY);
                ASSERT_TRUE(opened.ok());
                // The number is noted before the move, since the handle gives up its descriptor to
                // the closer.
                numbers.push_back(opened->get());
                closer.close(std::move(opened.value()));
            }
        }
        // F_GETFD fails with -1 on a number that is no longer open. Nothing is opened between the
        // closer's end and this check that could take a number again.
        for (int number : numbers) EXPECT_EQ(::fcntl(number, F_GETFD), -1) << count << " handed over";
    }
}

TEST(FileFailures, HaveTheEngineShapes) {
    Failure exists = handsDestinationExists();
    EXPECT_EQ(exists.code, "destination_exists");
    EXPECT_EQ(exists.message, "Something already has that name there; nothing was changed");
    EXPECT_FALSE(exists.detail);
    // Only the taken name gets its own code here; EACCES keeps the general code and carries the
    // system's text.
    EXPECT_EQ(handsReservationFailure(EEXIST).code, "destination_exists");
    Failure denied = handsReservationFailure(EACCES);
    EXPECT_EQ(denied.code, "action_failed");
    EXPECT_EQ(denied.message, "Permission denied");
    EXPECT_EQ(handsSystemCallFailure(ENOENT).message, "No such file or directory");
}

} // namespace

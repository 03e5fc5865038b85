/*
 * Builds small trees of real files, links and mounts in temporary folders and checks what the
 * status calls say about them: what a link is, which times and flags an item carries, and whether
 * one folder lies within another. Containment is tested first with plain folders and links, then
 * with bind mounts. There the same cases run against the live mount table and a copy of it with
 * rewritten roots, so the answer has to hold under both spellings. Tests that need privileges or a
 * certain file system skip themselves where the setup is refused.
 */
#include "platform/fs/FileStatus.h"

#include "platform/fs/FileOperations.h"
#include "platform/fs/MountTable.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

TEST(FileStatus, DescribesALinkItselfUnlessAskedToFollow) {
    TempDir dir;
    writeFile(dir / "target", "abc");
    ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);

    auto link = statusOf(dir / "link");
    ASSERT_TRUE(link.ok());
    EXPECT_TRUE(link->isSymbolicLink());
    auto followed = statusOf(dir / "link", FollowLinks::yes);
    ASSERT_TRUE(followed.ok());
    EXPECT_TRUE(followed->isRegular());
    // The three bytes of "abc" belong to the target. The link's own size would be 6, the length of
    // the text "target", so this also shows whose size is reported.
    EXPECT_EQ(followed->size, 3);
    // A dangling link can be described, since nothing it names has to be there. Following it is
    // what fails.
    EXPECT_TRUE(statusOf(dir / "dangling").ok());
    EXPECT_EQ(statusOf(dir / "dangling", FollowLinks::yes).error(), ENOENT);
    // "target" is a regular file, so a path through it fails with ENOTDIR rather than ENOENT.
    EXPECT_EQ(statusOf(dir / "target/below").error(), ENOTDIR);
}

TEST(FileStatus, AFolderLiesWithinItsRealAncestorsOnly) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "top").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "top/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "top/sub/deep").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "beside").c_str(), 0755), 0);
    // "topmost" begins with the letters of "top", so comparing bare path prefixes would wrongly
    // count it as inside.
    ASSERT_EQ(mkdir((dir / "topmost").c_str(), 0755), 0);
    // The link leads out of "beside" into the tree: "beside/link/deep" is really "top/sub/deep"
    // and counts as within, whatever its spelling says. In the same way "top/sub/.." is "top"
    // itself, and a folder lies within itself.
    ASSERT_EQ(symlink((dir / "top/sub").c_str(), (dir / "beside/link").c_str()), 0);
    struct Case {
        std::string folder;
        bool within;
    } cases[] = {
        {dir / "top", true},
        {dir / "top/sub/deep", true},
        {dir / "beside/link", true},
        {dir / "beside/link/deep", true},
        {dir / "top/sub/..", true},
        {dir / "beside", false},
        {dir / "topmost", false},
        {dir.path(), false},
        {"/", false},
    };
    for (const auto& c : cases) {
        auto within = folderLiesWithin(c.folder, dir / "top");
        ASSERT_TRUE(within.ok()) << c.folder;
        EXPECT_EQ(within.value(), c.within) << c.folder;
    }
    // A folder that is not there gives an error, not a plain "no", so callers have to tell the two
    // apart.
    EXPECT_EQ(folderLiesWithin(dir / "missing", dir / "top").error(), ENOENT);
}

// The table as a network file system would show these binds: each export's root
// spelt "/", a folder bound from one of them named from that export's root.
MountTable asNetworkMounts(const std::string& projects, const std::string& archive,
                           const std::vector<std::pair<std::string, std::string>>& claimed) {
    // Starts from the live table, so ids, devices and mount points stay real and nothing but the
    // roots is rewritten.
    auto mounts = currentMounts();
    for (auto& mount : mounts) {
        if (mount.mountPoint == projects || mount.mountPoint == archive) mount.root = "/";
        // Runs after the line above, so a claimed root wins where both name one mount point. The
        // comparison is exact: callers must pass mount points spelt as the table spells them.
        for (const auto& [mountPoint, root] : claimed)
            if (mount.mountPoint == mountPoint) mount.root = root;
    }
    return MountTable(std::move(mounts));
}

class FolderWithinMounts : private vesk::test::PrivateMounts, public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no mount is tried where entering
        // failed.
        if (!entered()) GTEST_SKIP() << reason();
    }
};

// Two exports of one volume shown at two places, a folder of one bound at a third,
// and a folder of the other bound at a fourth that the table names as the first
// bind's folder: only the disk says which binds show a part of the item. A folder
// of the item bound elsewhere and then covered by a mount stays the item's.
TEST_F(FolderWithinMounts, AMountCountsAsInsideOnlyWhereTheItemsTreeLeadsToItsRoot) {
    TempDir dir;
    // The table holds resolved mount points. A temporary folder reached through a link would
    // otherwise match none of them in asNetworkMounts.
    auto real = resolvedPath(dir.path());
    ASSERT_TRUE(real);
    std::string top = *real;
    for (const char* folder :
         {"export", "export/projects", "export/projects/Documents", "export/projects/Documents/sub",
          "export/projects/Documents/sub/deeper", "export/projects/Documents/other", "export/projects/Documents/covered",
          "export/archive", "export/archive/Documents", "export/archive/Documents/x", "mnt"})
        ASSERT_EQ(mkdir((top + "/" + folder).c_str(), 0755), 0) << folder;
    std::string projects = top + "/mnt/projects";
    std::string archive = top + "/mnt/archive";
    // Locals are destroyed in reverse order, so mounts made later, some of them from folders
    // inside this one, go before it, and the temporary folder goes last.
    vesk::test::BindMount projectsShown(top + "/export/projects", projects);
    if (!projectsShown.mounted()) GTEST_SKIP() << projectsShown.reason();
    vesk::test::BindMount archiveShown(top + "/export/archive", archive);
    if (!archiveShown.mounted()) GTEST_SKIP() << archiveShown.reason();
    std::string sub = top + "/mnt/sub";
    vesk::test::BindMount subShown(projects + "/Documents/sub", sub);
    if (!subShown.mounted()) GTEST_SKIP() << subShown.reason();
    std::string liar = top + "/mnt/liar";
    vesk::test::BindMount liarShown(archive + "/Documents/x", liar);
    if (!liarShown.mounted()) GTEST_SKIP() << liarShown.reason();
    std::string covered = top + "/mnt/covered";
    // Has to come before the tmpfs below. Bound first, it goes on showing the item's own folder;
    // bound afterwards, it would show the tmpfs instead.
    vesk::test::BindMount coveredShown(projects + "/Documents/covered", covered);
    if (!coveredShown.mounted()) GTEST_SKIP() << coveredShown.reason();
    vesk::test::TmpfsMount cover(projects + "/Documents/covered");
    if (!cover.mounted()) GTEST_SKIP() << cover.reason();

    const std::string item = projects + "/Documents";
    struct Case {
        std::string folder;
        bool within;
    } cases[] = {
        {archive + "/Documents/x", false}, // the other export, at the same place below its root
        {archive + "/Documents", false},
        {archive, false},
        {liar, false}, // named as the bound folder of the item, but another
        {sub, true},
        {sub + "/deeper", true},
        {item + "/other", true},
        {covered, true},
        {item + "/covered", true}, // the mount that covers it
        {projects, false},
    };
    // Both tables are read once the mounts are in place. In the second, "liar" claims the root
    // "/Documents/sub" exactly as "sub" does, so table text alone cannot part them, while on disk
    // it is the archive's "Documents/x".
    const MountTable tables[] = {
        MountTable::current(),
        asNetworkMounts(projects, archive, {{sub, "/Documents/sub"}, {liar, "/Documents/sub"}, {covered, "/Documents/covered"}})};
    for (const auto& mounts : tables) {
        for (const auto& c : cases) {
            auto within = folderLiesWithin(c.folder, item, mounts);
            ASSERT_TRUE(within.ok()) << c.folder;
            EXPECT_EQ(within.value(), c.within)
                << c.folder << (&mounts == &tables[0] ? " (the real table)" : " (as NFS shows it)");
        }
    }
}

TEST(FileStatus, CarriesBirthTimeWhereTheFileSystemKeepsIt) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm for a second volume";
    // ext4 and tmpfs both record it; the engine's windows rest on it.
    for (const char* base : {"", "/dev/shm"}) {
        TempDir dir(base);
        writeFile(dir / "f", "");
        auto status = statusOf(dir / "f");
        ASSERT_TRUE(status.ok());
        if (!status->born) {
            GTEST_SKIP() << "no birth time on the file system under " << dir.path();
        }
        // The floor lies in September 2020, so a zero or unset birth time does not pass.
        EXPECT_GT(status->born->seconds, 1'600'000'000);
        EXPECT_EQ(status->uid, getuid());
    }
}

TEST(FileStatus, SetsTimesToTheNanosecondWithoutFollowingLinks) {
    TempDir dir;
    writeFile(dir / "f", "");
    ASSERT_EQ(symlink("f", (dir / "link").c_str()), 0);
    // A moment in 1981, which the file written just now cannot carry by chance. That lets the last
    // check show that the link's target was left alone.
    TimeStamp stamp{363337626, 0};
    ASSERT_EQ(setTimes(dir / "link", stamp, stamp), 0);
    EXPECT_EQ(statusOf(dir / "link")->modified, stamp);
    EXPECT_NE(statusOf(dir / "f")->modified, stamp);
}

TEST(FileStatus, ImmutableAttributeShowsAsASystemFlagAndClears) {
    TempDir dir;
    writeFile(dir / "f", "x");
    int error = setFileFlags(dir / "f", fileFlags::userImmutable);
    // EPERM means the privilege is lacking, the other two that the file system offers no such
    // attribute. Any other error fails the test.
    if (error == EPERM || error == EOPNOTSUPP || error == ENOTTY) {
        GTEST_SKIP() << "setting the immutable attribute needs privilege here: " << errorName(error);
    }
    ASSERT_EQ(error, 0);
    // Set as the user flag, read back as the system flag: a caller that compares flags must not
    // expect the bit it passed in.
    EXPECT_EQ(statusOf(dir / "f")->flags & fileFlags::systemImmutable, fileFlags::systemImmutable);
    EXPECT_NE(unlink((dir / "f").c_str()), 0);
    // The attribute has to come off again, or the temporary folder could not be removed.
    ASSERT_EQ(setFileFlags(dir / "f", 0), 0);
    EXPECT_EQ(statusOf(dir / "f")->flags, 0u);
}

TEST(FileStatus, LinksCarryNoFlagsAndClearingThemSucceeds) {
    TempDir dir;
    ASSERT_EQ(symlink("nowhere", (dir / "link").c_str()), 0);
    // Zero flags on a link succeed because there is nothing to clear, so a caller can pass zero
    // for a link as for a file. A flag the link cannot hold is an error, not silently dropped.
    EXPECT_EQ(setFileFlags(dir / "link", 0), 0);
    EXPECT_NE(setFileFlags(dir / "link", fileFlags::systemAppend), 0);
}

TEST(SysResult, NamesErrorsSymbolically) {
    EXPECT_EQ(errorName(EEXIST), "EEXIST");
    EXPECT_EQ(errorName(EXDEV), "EXDEV");
    EXPECT_EQ(errorText(ENOENT), "No such file or directory");
}

} // namespace

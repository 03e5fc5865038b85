#include "platform/fs/FileStatus.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    EXPECT_EQ(followed->size, 3);
    EXPECT_TRUE(statusOf(dir / "dangling").ok());
    EXPECT_EQ(statusOf(dir / "dangling", FollowLinks::yes).error(), ENOENT);
    EXPECT_EQ(statusOf(dir / "target/below").error(), ENOTDIR);
}

TEST(FileStatus, AFolderLiesWithinItsRealAncestorsOnly) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "top").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "top/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "top/sub/deep").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "beside").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "topmost").c_str(), 0755), 0);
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
    EXPECT_EQ(folderLiesWithin(dir / "missing", dir / "top").error(), ENOENT);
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
        EXPECT_GT(status->born->seconds, 1'600'000'000);
        EXPECT_EQ(status->uid, getuid());
    }
}

TEST(FileStatus, SetsTimesToTheNanosecondWithoutFollowingLinks) {
    TempDir dir;
    writeFile(dir / "f", "");
    ASSERT_EQ(symlink("f", (dir / "link").c_str()), 0);
    TimeStamp stamp{363337626, 0};
    ASSERT_EQ(setTimes(dir / "link", stamp, stamp), 0);
    EXPECT_EQ(statusOf(dir / "link")->modified, stamp);
    EXPECT_NE(statusOf(dir / "f")->modified, stamp);
}

TEST(FileStatus, ImmutableAttributeShowsAsASystemFlagAndClears) {
    TempDir dir;
    writeFile(dir / "f", "x");
    int error = setFileFlags(dir / "f", fileFlags::userImmutable);
    if (error == EPERM || error == EOPNOTSUPP || error == ENOTTY) {
        GTEST_SKIP() << "setting the immutable attribute needs privilege here: " << errorName(error);
    }
    ASSERT_EQ(error, 0);
    EXPECT_EQ(statusOf(dir / "f")->flags & fileFlags::systemImmutable, fileFlags::systemImmutable);
    EXPECT_NE(unlink((dir / "f").c_str()), 0);
    ASSERT_EQ(setFileFlags(dir / "f", 0), 0);
    EXPECT_EQ(statusOf(dir / "f")->flags, 0u);
}

TEST(FileStatus, LinksCarryNoFlagsAndClearingThemSucceeds) {
    TempDir dir;
    ASSERT_EQ(symlink("nowhere", (dir / "link").c_str()), 0);
    EXPECT_EQ(setFileFlags(dir / "link", 0), 0);
    EXPECT_NE(setFileFlags(dir / "link", fileFlags::systemAppend), 0);
}

TEST(SysResult, NamesErrorsSymbolically) {
    EXPECT_EQ(errorName(EEXIST), "EEXIST");
    EXPECT_EQ(errorName(EXDEV), "EXDEV");
    EXPECT_EQ(errorText(ENOENT), "No such file or directory");
}

} // namespace

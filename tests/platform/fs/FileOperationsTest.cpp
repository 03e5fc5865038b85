/*
 * Exercises the file system wrappers against real temporary files: exclusive renames and creation,
 * locks, descriptor reads and writes, folder listings, path helpers and planned faults. The calls
 * report failure as an errno value, either returned directly with 0 for success or held in a
 * result that has ok() and error(). Planned faults are set before the calls they should hit, which
 * count toward them in order.
 */
#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

TEST(ExclusiveRename, RefusesATakenNameAndLeavesBoth) {
    TempDir dir;
    writeFile(dir / "a", "first");
    writeFile(dir / "b", "second");
    EXPECT_EQ(renameExclusive(dir / "a", dir / "b"), EEXIST);
    EXPECT_EQ(readFile(dir / "a"), "first");
    EXPECT_EQ(readFile(dir / "b"), "second");
    // A link takes up its name even when its target doesn't exist, so the rename is still refused.
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_EQ(renameExclusive(dir / "a", dir / "dangling"), EEXIST);
    EXPECT_EQ(renameExclusive(dir / "a", dir / "c"), 0);
    EXPECT_EQ(readFile(dir / "c"), "first");
}

TEST(ExclusiveRename, AnswersCrossDeviceBetweenVolumes) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm for a second volume";
    TempDir disk;
    TempDir memory("/dev/shm");
    // EXDEV arises only between two file systems, so equal device numbers leave nothing to test.
    if (statusOf(disk.path())->device == statusOf(memory.path())->device) {
        GTEST_SKIP() << "the temporary folder and /dev/shm are one volume here";
    }
    writeFile(disk / "a", "x");
    EXPECT_EQ(renameExclusive(disk / "a", memory / "a"), EXDEV);
    // The replacing rename doesn't fall back to copying either, and the source stays in place.
    EXPECT_EQ(renameReplacing(disk / "a", memory / "a"), EXDEV);
    EXPECT_EQ(readFile(disk / "a"), "x");
}

TEST(ExclusiveCreate, RefusesAnyTakenNameIncludingADanglingLink) {
    TempDir dir;
    ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
    EXPECT_EQ(createExclusive(dir / "link", O_WRONLY, 0600).error(), EEXIST);
    EXPECT_FALSE(statusOf(dir / "target").ok()); // the link was not followed to create its target
    auto made = createExclusive(dir / "new", O_WRONLY, 0600);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(statusOf(dir / "new")->mode & 0777, 0600u);
}

TEST(Lock, IsExclusiveBetweenOpenFilesAndDropsWithTheHolder) {
    TempDir dir;
    writeFile(dir / "record", "");
    // The file is opened twice because the lock belongs to the open file, not to the process; two
    // descriptors of one process can therefore conflict.
    auto first = openFile(dir / "record", O_RDONLY);
    auto second = openFile(dir / "record", O_RDONLY);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(lockExclusiveNow(first->get()), 0);
    EXPECT_EQ(lockExclusiveNow(second->get()), EWOULDBLOCK);

    // A child that dies while holding the lock leaves it free.
    first->close();
    // The first descriptor is closed beforehand, so its lock is gone when the child tries for its
    // own. The child leaves through _exit, which skips the exit handlers and buffered output
    // inherited from the test process.
    pid_t child = fork();
    if (child == 0) {
        int descriptor = open((dir / "record").c_str(), O_RDONLY);
        _exit(lockExclusiveNow(descriptor) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lockExclusiveNow(second->get()), 0);
}

TEST(Descriptor, WritesReadsAndFlushes) {
    TempDir dir;
    auto file = createExclusive(dir / "f", O_RDWR, 0600);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(writeToFile(file->get(), "hello\nworld"), 0);
    EXPECT_EQ(syncFile(file->get()), 0);
    EXPECT_EQ(fullSync(file->get()), 0);
    EXPECT_EQ(syncVolume(file->get()), 0);
    EXPECT_EQ(syncVolume(-1), EBADF);
    // Writing left the offset at the end, 11 bytes in; without going back there would be nothing
    // to read.
    lseek(file->get(), 0, SEEK_SET);
    EXPECT_EQ(readAll(file->get()).value(), "hello\nworld");
}

TEST(FolderEntries, ListsRawNamesWithoutDots) {
    TempDir dir;
    // The byte 0xFF is never valid in UTF-8, so this shows that names pass through as raw bytes.
    std::string oddName("bad\xFFname", 8);
    writeFile(dir / "a", "");
    writeFile(dir / oddName, "");
    ASSERT_EQ(makeFolder(dir / "sub", 0700), 0);
    auto names = folderEntries(dir.path());
    ASSERT_TRUE(names.ok());
    // A folder is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(names.value(), (std::vector<std::string>{"a", oddName, "sub"}));
    EXPECT_EQ(folderEntries(dir / "missing").error(), ENOENT);
    EXPECT_EQ(folderEntries(dir / "a").error(), ENOTDIR);
}

TEST(PathParts, SplitAndJoin) {
    EXPECT_EQ(parentPath("/a/b"), "/a");
    EXPECT_EQ(parentPath("/a"), "/");
    EXPECT_EQ(lastComponent("/a/b"), "b");
    EXPECT_EQ(joinPath("/", "a"), "/a");
    EXPECT_EQ(joinPath("/a", "b"), "/a/b");
}

TEST(FaultInjection, OnlyThePlannedCallFailsAndOnlyOnce) {
    TempDir dir;
    auto file = createExclusive(dir / "f", O_RDWR, 0600);
    ASSERT_TRUE(file.ok());
    // The number says which call fails, counted from here: the first write passes, the second gets
    // ENOSPC and the third passes again.
    failFsCall(FsCall::write, 2, ENOSPC);
    failFsCall(FsCall::sync, 1, EIO);
    EXPECT_EQ(writeToFile(file->get(), "one "), 0);
    EXPECT_EQ(writeToFile(file->get(), "two "), ENOSPC);
    EXPECT_EQ(writeToFile(file->get(), "three"), 0);
    EXPECT_EQ(syncFile(file->get()), EIO);
    // The planned sync fault was used up by syncFile, so this flush succeeds.
    EXPECT_EQ(fullSync(file->get()), 0);
    EXPECT_EQ(readFile(dir / "f"), "one three") << "a failed write reaches nothing";

    // This fault is cleared before any call meets it, so the next flush succeeds and nothing
    // carries over into later tests.
    failFsCall(FsCall::sync, 1, EIO);
    clearFsFaults();
    EXPECT_EQ(syncVolume(file->get()), 0);
}

} // namespace

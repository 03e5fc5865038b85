// The copier under the file engine: the order in which it reports items, what
// its answers do, that it never replaces anything, and what it keeps of each item.
#include "platform/fs/AccessControl.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/TreeCopy.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

// Turns an event into one line that can be compared, with the path relative to the root: for root
// "/t/src", the start of file "/t/src/inner/a" reads "file start inner/a", and the root itself
// reads ".".
std::string describe(const CopyEvent& event, const std::string& root) {
    // Both tables are indexed by the enums' numeric values, which start at 1 here; the order has
    // to follow the enums.
    static const char* kinds[] = {"", "file", "folder", "cleanup"};
    static const char* stages[] = {"", "start", "finish", "error"};
    // Compares lengths, not text, so the source is taken to be the root or something below it. The
    // extra 1 skips the slash.
    std::string relative = event.source.size() > root.size() ? event.source.substr(root.size() + 1) : ".";
    return std::string(kinds[static_cast<int>(event.kind)]) + " " + stages[static_cast<int>(event.stage)] + " " + relative;
}

// A copy that records every event and answers with `answer` (proceed by default).
struct Recorder {
    std::string root;
    // Not cleared between copies, so a recorder used twice holds the events of both.
    std::vector<std::string> events;
    std::function<CopyAnswer(const CopyEvent&)> answer = [](const CopyEvent&) { return CopyAnswer::proceed; };

    int copy(const std::string& source, const std::string& copy) {
        return copyTree(source, copy, [this](const CopyEvent& event) {
            // Recorded before the answer is asked for, so the event that was answered with quit is
            // the last one in the list.
            events.push_back(describe(event, root));
            return answer(event);
        });
    }
};

class TreeCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir((dir / "src").c_str(), 0755);
        mkdir((dir / "src/inner").c_str(), 0750);
        writeFile(dir / "src/inner/a", "alpha");
        recorder.root = dir / "src";
    }
    TempDir dir;
    Recorder recorder;
};

TEST_F(TreeCopyTest, ReportsFoldersAroundTheirContentsAndTheirMetadataLast) {
    ASSERT_EQ(recorder.copy(dir / "src", dir / "copy"), 0);
    // A folder's "finish" means that the folder has been made, not that its contents are done.
    // Those follow, and "cleanup" comes after them, innermost folder first, to put the metadata
    // on.
    std::vector<std::string> expected = {
        "folder start .",      "folder finish .",     "folder start inner",   "folder finish inner", "file start inner/a",
        "file finish inner/a", "cleanup start inner", "cleanup finish inner", "cleanup start .",     "cleanup finish .",
    };
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(readFile(dir / "copy/inner/a"), "alpha");
}

TEST_F(TreeCopyTest, SkipLeavesAFolderOutWithEverythingInIt) {
    writeFile(dir / "src/b", "beta");
    recorder.answer = [](const CopyEvent& event) {
        // The kind is checked as well, because a folder's cleanup event names the same source.
        bool inner = event.source.ends_with("/inner") && event.kind == CopyKind::folder;
        return inner ? CopyAnswer::skip : CopyAnswer::proceed;
    };
    ASSERT_EQ(recorder.copy(dir / "src", dir / "copy"), 0);
    EXPECT_FALSE(statusOf(dir / "copy/inner").ok());
    EXPECT_EQ(readFile(dir / "copy/b"), "beta");
}

TEST_F(TreeCopyTest, QuitEndsTheCopyAtOnce) {
    writeFile(dir / "src/inner/b", "beta");
    recorder.answer = [](const CopyEvent& event) {
        return event.kind == CopyKind::file ? CopyAnswer::quit : CopyAnswer::proceed;
    };
    // Nothing had gone wrong before the quit, so the result is ECANCELED. A quit in answer to an
    // error returns that error instead, as NeverReplacesAnExistingCopy expects.
    EXPECT_EQ(recorder.copy(dir / "src", dir / "copy"), ECANCELED);
    EXPECT_EQ(recorder.events.back().rfind("file start", 0), 0u);
    // A single file event shows that the second file in the folder was not even started.
    EXPECT_EQ(std::count_if(recorder.events.begin(), recorder.events.end(),
                            [](const std::string& event) { return event.starts_with("file"); }),
              1);
}

TEST_F(TreeCopyTest, NeverReplacesAnExistingCopy) {
    writeFile(dir / "copy", "someone else's");
    std::string errorSource, errorCopy;
    int error = 0;
    recorder.answer = [&](const CopyEvent& event) {
        // Events other than errors proceed, so the copy runs until it meets the file in its way by
        // itself.
        if (event.stage != CopyStage::error) return CopyAnswer::proceed;
        errorSource = event.source;
        errorCopy = event.copy;
        error = event.error;
        return CopyAnswer::quit;
    };
    EXPECT_EQ(recorder.copy(dir / "src", dir / "copy"), EEXIST);
    EXPECT_EQ(recorder.events.back(), "folder error .");
    EXPECT_EQ(errorSource, dir / "src");
    EXPECT_EQ(errorCopy, dir / "copy");
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(readFile(dir / "copy"), "someone else's");
}

TEST_F(TreeCopyTest, NeverReplacesAnItemThatAppearsInsideTheTree) {
    recorder.answer = [this](const CopyEvent& event) {
        // Something else puts a file where the copy of inner/a is about to go.
        if (event.kind == CopyKind::folder && event.stage == CopyStage::finish && event.source.ends_with("/inner"))
            writeFile(dir / "copy/inner/a", "not ours");
        return CopyAnswer::proceed;
    };
    EXPECT_EQ(recorder.copy(dir / "src", dir / "copy"), 0); // every error was let pass
    // The result above is 0 although a file was not copied. A caller that lets errors pass learns
    // of them through the events alone.
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "file error inner/a"), recorder.events.end());
    EXPECT_EQ(readFile(dir / "copy/inner/a"), "not ours");
}

TEST_F(TreeCopyTest, CopiesSymbolicLinksAsLinks) {
    ASSERT_EQ(symlink("inner/a", (dir / "src/link").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere/at/all", (dir / "src/dangling").c_str()), 0);
    ASSERT_EQ(recorder.copy(dir / "src", dir / "copy"), 0);
    char target[64] = {};
    // readlink adds no terminating zero; the cleared buffer with one byte held back supplies it.
    // The 7 is the length of "inner/a", so the link's text was carried over unchanged.
    ASSERT_EQ(readlink((dir / "copy/link").c_str(), target, sizeof target - 1), 7);
    EXPECT_STREQ(target, "inner/a");
    EXPECT_TRUE(statusOf(dir / "copy/link")->isSymbolicLink());
    EXPECT_TRUE(statusOf(dir / "copy/dangling")->isSymbolicLink());
}

TEST_F(TreeCopyTest, MakesPipesAnewWithoutOpeningThem) {
    ASSERT_EQ(mkfifo((dir / "src/pipe").c_str(), 0640), 0);
    ASSERT_EQ(recorder.copy(dir / "src", dir / "copy"), 0); // would hang if the pipe were opened
    auto pipe = statusOf(dir / "copy/pipe");
    EXPECT_EQ(pipe->kind(), static_cast<std::uint32_t>(S_IFIFO));
    EXPECT_EQ(pipe->mode & 07777, 0640u);
}

TEST_F(TreeCopyTest, KeepsModeTimesAttributesAndAccessLists) {
    chmod((dir / "src/inner/a").c_str(), 0640);
    // The access time comes first, then the modification time. Copying reads the source and may
    // move its access time, so the copier has to note the old value before it opens the file.
    ASSERT_EQ(setTimes(dir / "src/inner/a", {1000000000, 5}, {1200000000, 7}), 0);
    // Not every file system keeps attributes or access lists. The two results are remembered so
    // that the checks below cover what could be set in the first place.
    bool attributes = writeAttribute(dir / "src/inner/a", "com.example.tag", "tagged") == 0;
    // The entry for a named user is what the mode bits alone cannot express, so copying the mode
    // would not be enough to reproduce this list.
    bool accessList =
        setAccessControlText(dir / "src/inner", "user::rwx\nuser:65534:r-x\ngroup::r-x\nmask::r-x\nother::---\n") == 0;
    chmod((dir / "src/inner").c_str(), 0550); // read-only: its contents must still go in first
    ASSERT_EQ(recorder.copy(dir / "src", dir / "copy"), 0);
    // Read between the two chmod calls: each of them rewrites the owner's entry in the list, and
    // the copy was made from the state in between.
    std::string sourceList = accessControlText(dir / "src/inner").value();
    chmod((dir / "src/inner").c_str(), 0750);

    auto file = statusOf(dir / "copy/inner/a");
    EXPECT_EQ(file->mode & 07777, 0640u);
    EXPECT_EQ(file->modified, (TimeStamp{1200000000, 7}));
    EXPECT_EQ(file->accessed, (TimeStamp{1000000000, 5}));
    if (attributes) {
        EXPECT_EQ(readAttribute(dir / "copy/inner/a", "com.example.tag").value(), "tagged");
    }
    auto folder = statusOf(dir / "copy/inner");
    EXPECT_EQ(folder->mode & 07777, 0550u);
    if (accessList) {
        EXPECT_NE(sourceList.find("user:"), std::string::npos);
        EXPECT_EQ(accessControlText(dir / "copy/inner").value(), sourceList);
    }
    // Gives the write permission back, so that an unprivileged run can remove the folder's
    // contents.
    chmod((dir / "copy/inner").c_str(), 0750);
}

TEST(TreeCopy, AnUnprivilegedCopyOfReadOnlyItemsKeepsEverything) {
    // Without privileges a read-only copy takes no more attributes and no more
    // entries: its permission bits must come last.
    TempDir dir;
    vesk::test::openToEveryone(dir.path());
    // The steps report by number which of them failed: 1 the copy, 2 the modes, 3 the attribute, 4
    // the data. The value -1 is kept apart for failing to drop privileges.
    int answer = vesk::test::runUnprivileged([&] {
        mkdir((dir / "src").c_str(), 0700);
        writeFile(dir / "src/read-only", "kept");
        bool attributes = writeAttribute(dir / "src/read-only", "com.example.tag", "v") == 0;
        chmod((dir / "src/read-only").c_str(), 0444);
        chmod((dir / "src").c_str(), 0500);
        // Quits at the first error. If errors were let pass, the copy could return 0 with
        // something missing.
        int copied = copyTree(dir / "src", dir / "copy", [](const CopyEvent& event) {
            return event.stage == CopyStage::error ? CopyAnswer::quit : CopyAnswer::proceed;
        });
        // Put back before any of the returns below, so the source can be removed whichever check
        // fails.
        chmod((dir / "src").c_str(), 0700);
        if (copied != 0) return 1;
        if ((statusOf(dir / "copy")->mode & 07777) != 0500 || (statusOf(dir / "copy/read-only")->mode & 07777) != 0444) return 2;
        if (attributes && readAttribute(dir / "copy/read-only", "com.example.tag").value() != "v") return 3;
        chmod((dir / "copy").c_str(), 0700); // so the folder can be removed
        return readFile(dir / "copy/read-only") == "kept" ? 0 : 4;
    });
    ASSERT_NE(answer, -1) << "could not drop privileges";
    EXPECT_EQ(answer, 0);
}

TEST_F(TreeCopyTest, KeepsTheOwnerWhereTheSystemAllowsIt) {
    if (getuid() != 0) GTEST_SKIP() << "only a privileged run can give a file away";
    // Changed before the copy, so the copier meets a file that belongs to someone other than the
    // user it runs as.
    ASSERT_EQ(lchown((dir / "src/inner/a").c_str(), vesk::test::unprivilegedUser, vesk::test::unprivilegedGroup), 0);
    ASSERT_EQ(recorder.copy(dir / "src", dir / "copy"), 0);
    EXPECT_EQ(statusOf(dir / "copy/inner/a")->uid, vesk::test::unprivilegedUser);
    EXPECT_EQ(statusOf(dir / "copy/inner/a")->gid, vesk::test::unprivilegedGroup);
}

// Data moves between volumes by the kernel where it can, by reading and writing
// where it cannot: either way whole, both ways, whatever the size.
TEST_F(TreeCopyTest, CopiesDataAcrossVolumes) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm to copy across to";
    TempDir across(vesk::test::sharedMemoryFolder);
    // Two folders on one device would not exercise the way across volumes, and the test would pass
    // without showing anything.
    if (statusOf(across.path())->device == statusOf(dir.path())->device)
        GTEST_SKIP() << "/dev/shm and " << dir.path() << " are one file system";
    // An empty file, a single byte, a round size and one byte past it, and a length that does not
    // end on a round block: the places where a copy loop could stop early or run on.
    const std::size_t sizes[] = {0, 1, 256 * 1024, 256 * 1024 + 1, 3 * 1024 * 1024 + 17};
    auto bytesOf = [](std::size_t size) {
        std::string bytes(size, '\0');
        // The pattern repeats every 251 bytes, which does not line up with blocks of a power of
        // two: byte 256 differs from byte 0, so a repeated or misplaced block shows. Adding the
        // size gives files of different lengths different contents.
        for (std::size_t index = 0; index < size; ++index) bytes[index] = static_cast<char>((index * 31 + size) % 251);
        return bytes;
    };
    // The source is "data" and the copy is "copy", so the second direction finds both names free
    // on the volumes the first one used.
    for (const auto& [from, to] : {std::pair{dir.path(), across.path()}, std::pair{across.path(), dir.path()}}) {
        SCOPED_TRACE(from + " to " + to);
        mkdir((from + "/data").c_str(), 0755);
        for (std::size_t size : sizes) writeFile(from + "/data/" + std::to_string(size), bytesOf(size));
        ASSERT_EQ(recorder.copy(from + "/data", to + "/copy"), 0);
        for (std::size_t size : sizes) EXPECT_EQ(readFile(to + "/copy/" + std::to_string(size)), bytesOf(size)) << size;
    }
}

TEST_F(TreeCopyTest, AWriteThatFailsAcrossVolumesFailsTheCopyOfThatFile) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm to copy across to";
    TempDir across(vesk::test::sharedMemoryFolder);
    if (statusOf(across.path())->device == statusOf(dir.path())->device)
        GTEST_SKIP() << "/dev/shm and " << dir.path() << " are one file system";
    // Planned after the set-up and right before the copy, so that the copy's own writing is what
    // meets it.
    failFsCall(FsCall::write, 1, ENOSPC);
    int answer = copyTree(dir / "src", across / "copy", [](const CopyEvent& event) {
        return event.stage == CopyStage::error ? CopyAnswer::quit : CopyAnswer::proceed;
    });
    // Asked before the faults are cleared, as clearing would hide whether the planned one was met.
    // Clearing comes before the checks, so that no plan is left for later tests.
    bool planMet = !fsFaultPending();
    clearFsFaults();
    EXPECT_TRUE(planMet);
    EXPECT_EQ(answer, ENOSPC);
}

TEST_F(TreeCopyTest, ReportsTheAttributeADestinationRefuses) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm";
    TempDir source(vesk::test::sharedMemoryFolder);
    if (statusOf(source.path())->device == statusOf(dir.path())->device)
        GTEST_SKIP() << "/dev/shm and " << dir.path() << " are one file system";
    std::string large(20000, 'x');
    writeFile(source / "f", "data");
    if (writeAttribute(source / "f", "com.example.large", large) != 0) GTEST_SKIP() << "tmpfs keeps no large attribute";
    // Tries the same attribute on the destination's volume first. The test says something only
    // where that volume refuses what the source's volume has accepted.
    writeFile(dir / "probe", "");
    if (writeAttribute(dir / "probe", "com.example.large", large) == 0)
        GTEST_SKIP() << "the disk keeps attributes of that size, so nothing refuses";
    // Hides the fixture's recorder, whose root lies in another folder; this one describes paths
    // below the source on the other volume.
    Recorder recorder{source.path()};
    std::string refused;
    recorder.answer = [&refused](const CopyEvent& event) {
        // The error event carries the name of the refused attribute, so a caller can say what
        // would be lost and not merely that the copy failed.
        if (event.stage == CopyStage::error) refused = event.attribute;
        return event.stage == CopyStage::error ? CopyAnswer::quit : CopyAnswer::proceed;
    };
    EXPECT_NE(recorder.copy(source / "f", dir / "copy"), 0);
    EXPECT_EQ(refused, "com.example.large");
    // The refusal concerns the copy; the source still has to hold the whole value.
    EXPECT_EQ(readAttribute(source / "f", "com.example.large").value(), large);
}

} // namespace

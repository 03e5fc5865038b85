// The replacement's failure roads, driven through its step seam: every failure
// says where each file is, and each file is exactly where the message says.
#include "hands-executor/files/ReplaceFile.h"
#include "hands-executor/files/ReplaceSeam.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/Trash.h"

#include "tests/hands-executor/files/FileEngineFixture.h"

#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace hands;
using hands::test::failureOf;
using hands::test::FileEngineFixture;
using hands::test::sortedEntries;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

// What the running case wants done at each step. The seam gets a plain function that captures
// nothing, so a case's capturing lambda is reached through this variable; while it is empty, steps
// pass without effect.
std::function<void(HandsReplaceStep)> onStep;

void trampoline(HandsReplaceStep step) {
    if (onStep) onStep(step);
}

// Sets up a destination holding "previous", a trash inside a temporary home and the step seam. A
// case sets onStep to interfere at a chosen step, calls replace or replaceBy, then compares the
// failure's message with what is on the disk.
class ReplaceFileTest : public FileEngineFixture {
protected:
    void SetUp() override {
        FileEngineFixture::SetUp();
        // Both variables lead the trash into the temporary home, so no case touches the trash of
        // the user who runs the tests.
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        handsReplaceSeam() = &trampoline;
        writeFile(destination, "previous");
    }
    // The lambda refers to the case's own members and the seam and swap switch are shared by the
    // whole process, so all three are reset before the next case. Restoring the switch here also
    // covers the derived fixture that turns it off.
    void TearDown() override {
        onStep = nullptr;
        handsReplaceSeam() = nullptr;
        handsReplaceSwaps() = true;
        FileEngineFixture::TearDown();
    }

    // The new contents come either from a text or from a source file; this passes the text and no
    // source, and replaceBy does the reverse.
    void replace() {
        handsReplaceFile(std::nullopt, std::string("replacement"), destination, HandsGeneration{cancellation, generation}, clock,
                         replaced);
    }
    void replaceBy(const std::string& source) {
        handsReplaceFile(source, std::nullopt, destination, HandsGeneration{cancellation, generation}, clock, replaced);
    }

    // The one replacement folder beside the destination, or "" when there is none.
    std::string replacementFolder() {
        for (const auto& name : sortedEntries(dir.path()))
            if (name.starts_with(handsReplacePrefix)) return dir / name;
        return "";
    }

    TempDir home;
    std::string destination = dir / "notes.txt";
    Cancellation cancellation;
    // Read before any case cancels, so a later cancel is noticed as a move away from this number.
    // It must stay declared after cancellation, which its initializer reads.
    std::int64_t generation = cancellation.current();
    // Receives an entry with a "trashPath" for a previous file that reached the Trash, and keeps
    // it even when the call then fails.
    platform::Json replaced = platform::Json::array();
};

TEST_F(ReplaceFileTest, ACancelWhileTheNewFileIsPreparedChangesNothing) {
    onStep = [&](HandsReplaceStep step) {
        // At this step the new file is complete in the working folder but the name is untouched,
        // so stopping can still undo everything, including the folder.
        if (step == HandsReplaceStep::flushed) cancellation.cancel();
    };
    auto failure = failureOf([&] { replace(); });
    EXPECT_EQ(failure.code, "cancelled");
    EXPECT_EQ(failure.message, "Stopped before the copy was put on its name; nothing was changed");
    EXPECT_EQ(readFile(destination), "previous");
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"notes.txt"});
}

TEST_F(ReplaceFileTest, APreviousFileSwappedForAnotherIsNeverReplaced) {
    onStep = [&](HandsReplaceStep step) {
        if (step != HandsReplaceStep::flushed) return;
        // Renaming the old file instead of deleting it keeps its inode in use, so the newcomer
        // cannot be given the same inode number and pass for the file first seen.
        EXPECT_EQ(platform::renameReplacing(destination, dir / "moved-away"), 0);
        writeFile(destination, "someone else's");
    };
    auto failure = failureOf([&] { replace(); });
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message,
              "The previous file changed identity or became locked while the new file was prepared; it was not replaced");
    EXPECT_EQ(readFile(destination), "someone else's");
    EXPECT_EQ(readFile(dir / "moved-away"), "previous");
    EXPECT_EQ(replacementFolder(), "");
}

TEST_F(ReplaceFileTest, ACancelAfterLandingKeepsBothAndSaysWhere) {
    onStep = [&](HandsReplaceStep step) {
        // With swapping, the new file already has the name when this step comes. The cancel can
        // then only stop the trashing, which is why the code is "action_failed" and not
        // "cancelled".
        if (step == HandsReplaceStep::held) cancellation.cancel();
    };
    auto failure = failureOf([&] { replace(); });
    std::string held = replacementFolder() + "/previous/notes.txt";
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message, "Stopped after the new file landed at " + destination + "; the previous file remains at " + held +
                                   "; keep both and do not repeat the write");
    EXPECT_EQ(readFile(destination), "replacement");
    EXPECT_EQ(readFile(held), "previous");
}

TEST_F(ReplaceFileTest, APreviousFileTheTrashRefusesStaysInTheReplacementFolder) {
    // A regular file where XDG_DATA_HOME should be a folder makes creating the trash fail with
    // ENOTDIR, the "Not a directory" quoted in the message.
    writeFile(home / "data", "a file where the trash's folder would be");
    auto failure = failureOf([&] { replace(); });
    std::string held = replacementFolder() + "/previous/notes.txt";
    EXPECT_EQ(failure.message, "New file is at " + destination +
                                   ", but the previous file could not go to Trash (Not a directory); it remains at " + held +
                                   "; keep both and do not repeat the write");
    EXPECT_EQ(readFile(destination), "replacement");
    EXPECT_EQ(readFile(held), "previous");
}

TEST_F(ReplaceFileTest, ALinkIsReplacedByAFileAndTheLinkGoesToTheTrash) {
    EXPECT_EQ(platform::removeFile(destination), 0);
    // The link dangles on purpose: the replacement has to treat the link itself as the previous
    // file, as there is no target to read or move.
    ASSERT_EQ(symlink("target-elsewhere", destination.c_str()), 0);
    replace();
    EXPECT_TRUE(platform::statusOf(destination)->isRegular());
    EXPECT_EQ(readFile(destination), "replacement");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_TRUE(platform::statusOf(replaced[0]["trashPath"].get<std::string>())->isSymbolicLink());
}

TEST_F(ReplaceFileTest, ThePreviousFileIsDatedInTheTrashByTheGivenClock) {
    replace();
    ASSERT_EQ(replaced.size(), 1u);
    std::string trashed = replaced[0]["trashPath"];
    // A trashed file lies in "files" and its record in "info" beside it, so Trash/files/notes.txt
    // leads to Trash/info/notes.txt.trashinfo. Two steps up from the file reach the folder that
    // holds both.
    std::string info =
        platform::parentPath(platform::parentPath(trashed)) + "/info/" + platform::lastComponent(trashed) + ".trashinfo";
    EXPECT_EQ(readFile(info), platform::trashInfoText(destination, clock.now()));
}

TEST_F(ReplaceFileTest, ALockedFileIsRefusedBeforeAnythingIsMade) {
    // Setting this flag takes privileges and a file system that supports it, so the case skips
    // where either is lacking.
    if (platform::setFileFlags(destination, platform::fileFlags::systemImmutable) != 0)
        GTEST_SKIP() << "this file system or user cannot lock files";
    auto failure = failureOf([&] { replace(); });
    // The flag is cleared before the other checks, because a locked file could not be removed with
    // the temporary folder.
    EXPECT_EQ(platform::setFileFlags(destination, 0), 0);
    EXPECT_EQ(failure.message, "The previous file is locked; nothing was changed");
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"notes.txt"});
}

// Volumes that cannot swap two names hold the previous file first and land after.
class ReplaceHoldingFirst : public ReplaceFileTest {
protected:
    void SetUp() override {
        ReplaceFileTest::SetUp();
        // Set after the base fixture is ready; the base TearDown turns swapping on again.
        handsReplaceSwaps() = false;
    }
};

TEST_F(ReplaceHoldingFirst, ReplacesAndTrashesThePreviousFile) {
    replace();
    EXPECT_EQ(readFile(destination), "replacement");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(readFile(replaced[0]["trashPath"].get<std::string>()), "previous");
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"notes.txt"});
}

TEST_F(ReplaceHoldingFirst, ANameTakenBeforeLandingKeepsAllThree) {
    onStep = [&](HandsReplaceStep step) {
        // In this order the name is free between holding the previous file and landing the new
        // one, so another program can take it. Landing must then refuse to overwrite, and neither
        // prepared nor previous file may be dropped.
        if (step == HandsReplaceStep::held) writeFile(destination, "intruder");
    };
    auto failure = failureOf([&] { replace(); });
    std::string folder = replacementFolder();
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message,
              "Another file took the destination name before the new file landed; the previous file remains at " + folder +
                  "/previous/notes.txt, and the prepared new file at " + folder + "/next/notes.txt; keep both");
    EXPECT_EQ(readFile(destination), "intruder");
    EXPECT_EQ(readFile(folder + "/previous/notes.txt"), "previous");
    EXPECT_EQ(readFile(folder + "/next/notes.txt"), "replacement");
}

TEST_F(ReplaceHoldingFirst, ACancelBeforeLandingPutsThePreviousFileBack) {
    onStep = [&](HandsReplaceStep step) {
        // The same step as in the swapping case, but here nothing has landed yet, so the previous
        // file can go back to its name. The new file stays in the working folder, and the message
        // has to say so.
        if (step == HandsReplaceStep::held) cancellation.cancel();
    };
    auto failure = failureOf([&] { replace(); });
    std::string folder = replacementFolder();
    EXPECT_EQ(failure.message, "Stopped before the prepared new file landed; the previous file was restored at " + destination +
                                   "; the prepared new file remains at " + folder + "/next/notes.txt");
    EXPECT_EQ(readFile(destination), "previous");
    EXPECT_EQ(readFile(folder + "/next/notes.txt"), "replacement");
}

// --- replacing by a moved file -----------------------------------------------

TEST_F(ReplaceFileTest, AMovedFileTakesTheNameAndItsSourceGoesOnceChecked) {
    writeFile(dir / "source.txt", "moved words");
    replaceBy(dir / "source.txt");
    EXPECT_EQ(readFile(destination), "moved words");
    // The contents are at the destination by now, so the source name may go; until then it is the
    // only complete original.
    EXPECT_FALSE(platform::statusOf(dir / "source.txt").ok());
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(readFile(replaced[0]["trashPath"].get<std::string>()), "previous");
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"notes.txt"});
}

TEST_F(ReplaceFileTest, AMovedFileChangedBeforeItsRemovalStaysAndTheMessageSaysWhereAllIs) {
    writeFile(dir / "source.txt", "moved words");
    onStep = [&](HandsReplaceStep step) {
        // By this step the copy has landed and the previous file is in the Trash, but the source
        // is not yet removed. The new text has 14 characters against 11, so the source differs in
        // size as well as in content.
        if (step == HandsReplaceStep::trashed) writeFile(dir / "source.txt", "changed words!");
    };
    Failure failure = failureOf([&] { replaceBy(dir / "source.txt"); });
    // The trashing happened before the failure, so its entry must be there for the caller to find
    // the previous file.
    ASSERT_EQ(replaced.size(), 1u);
    std::string trashPath = replaced[0]["trashPath"];
    EXPECT_EQ(failure.code, "original_kept");
    EXPECT_EQ(failure.message, "Copied to the destination, but " + dir / "source.txt" +
                                   " changed during the move, so it stays where it was: its copy at the destination "
                                   "may differ: keep both; the previous destination file is in Trash at " +
                                   trashPath);
    EXPECT_EQ(failure.detail, (platform::Json{{"to", destination}, {"kept", "changed"}}));
    EXPECT_EQ(readFile(destination), "moved words");
    EXPECT_EQ(readFile(dir / "source.txt"), "changed words!");
    EXPECT_EQ(readFile(trashPath), "previous");
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"notes.txt", "source.txt"}));
}

TEST_F(ReplaceFileTest, AMovedFileThatIsTheDestinationChangesNothing) {
    // A hard link gives one file two names. Going ahead would trash one name and remove the other,
    // leaving only a copy, so the request is refused before anything moves.
    ASSERT_EQ(link(destination.c_str(), (dir / "other").c_str()), 0);
    Failure failure = failureOf([&] { replaceBy(dir / "other"); });
    EXPECT_EQ(failure.code, "destination_exists");
    EXPECT_EQ(failure.message, "Source and destination already name the same file; nothing was changed");
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"notes.txt", "other"}));
    EXPECT_TRUE(replaced.empty());
}

} // namespace

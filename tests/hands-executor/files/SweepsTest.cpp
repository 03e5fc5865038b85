/*
 * Leaves debris in a temporary folder as an interrupted run would, calls the real sweep or removal
 * functions on it, and compares what they return with what is left on disk. Reservation tests pair
 * a record file with the item it names. Staging and replacement tests build working folders, where
 * a lock held through an open descriptor stands for a run that is still alive. The order of the
 * setup steps matters throughout, because birth times, last write times and locks decide what a
 * sweep may take. Tests that need birth times, root or an immutable attribute skip where the
 * system does not give them.
 */
#include "hands-executor/files/IntentRecord.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"

#include "tests/hands-executor/files/FileEngineFixture.h"
#include "tests/support/Unprivileged.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::sortedEntries;
using vesk::test::readFile;
using vesk::test::writeFile;

namespace {

class Sweeps : public hands::test::FileEngineFixture {
protected:
    // A record as an interrupted reservation leaves it; its path.
    std::string writeRecord(const std::string& text, const std::string& name = handsWorkingName(handsIntentPrefix)) {
        // The default name is evaluated at each call, so a test that writes two records asks
        // handsWorkingName for two names.
        std::string path = dir / name;
        writeFile(path, text);
        return path;
    }

    std::string placeholderFile(const std::string& name) {
        writeFile(dir / name, "");
        // Both times carry the reservation mark, and must be set after the write, which would
        // stamp the file with the present time. Tests that make their placeholder without this
        // mark lean on its birth time instead.
        EXPECT_EQ(platform::setTimes(dir / name, handsReservationTime, handsReservationTime), 0);
        return dir / name;
    }

    std::string movedLine(const std::string& path, bool empty) {
        auto item = status(path);
        // The item must already exist, since its kind, birth time and inode are read from disk
        // here. Where no birth time is reported, both parts of it become 0.
        HandsIntentMoved moved{static_cast<std::uint16_t>(item.kind()), item.born ? item.born->seconds : 0,
                               item.born ? item.born->nanoseconds : 0, empty, item.inode};
        return handsIntentText(platform::lastComponent(path), moved);
    }

    // GoogleTest builds a new fixture object for each test, so a cancel in one test does not make
    // another test's generation stale.
    Cancellation cancellation;
};

TEST_F(Sweeps, ALockedRecordAndItsPlaceholderSurvive) {
    std::string record = writeRecord("dest\nmoved 32768 0 0 0 1");
    placeholderFile("dest");
    auto held = platform::openFile(record, O_RDONLY);
    // The lock alone keeps both files here: the next test has the same record text and the same
    // placeholder without it, and both go. The descriptor must stay open until after the sweep,
    // because closing it would give the lock up.
    ASSERT_EQ(platform::lockExclusiveNow(held->get()), 0);
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    EXPECT_EQ(sortedEntries(dir.path()).size(), 2u);
}

TEST_F(Sweeps, AnUnlockedRecordTakesItsPlaceholderAlong) {
    writeRecord("dest\nmoved 32768 0 0 0 1");
    writeFile(dir / "bystander", "");
    std::string placeholder = placeholderFile("dest");
    // The answer lists the placeholder that was removed, not the record, although the record goes
    // too. The bystander is just as empty, but no record names it.
    EXPECT_EQ(handsSweepIntents(dir.path()), std::vector<std::string>{placeholder});
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"bystander"});
}

TEST_F(Sweeps, APlaceholderBornAfterTheWindowIsLeftTheRecordGoes) {
    std::string record = writeRecord("dest\n");
    writeFile(dir / "dest", ""); // born now
    auto born = status(dir / "dest").born;
    if (!born) GTEST_SKIP() << "no birth times here";
    // The record was last written three seconds before the item was born.
    platform::TimeStamp earlier{born->seconds - 3, born->nanoseconds};
    // This has to follow the creation of the item, whose birth time it is reckoned from: an item
    // born at 100 s gives a record last written at 97 s. The item is then too young to belong to
    // the reservation, though it is empty and has the right name.
    ASSERT_EQ(platform::setTimes(record, earlier, earlier), 0);
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"dest"});
}

TEST_F(Sweeps, AnEmptyItemThatWasMovedThereStays) {
    // The records come first, so the moved items are born inside their windows.
    std::string first = writeRecord("");
    std::string second = writeRecord("");
    ASSERT_EQ(mkdir((dir / "moved folder").c_str(), 0700), 0);
    writeFile(dir / "moved file", "");
    // The text can be written only now, as it holds the birth time and inode of an item that did
    // not exist when the record was made. Each item is empty and would pass for a placeholder, so
    // the match with its record is what keeps it.
    writeFile(first, movedLine(dir / "moved folder", true));
    writeFile(second, movedLine(dir / "moved file", true));
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"moved file", "moved folder"}));
}

TEST_F(Sweeps, AnotherItemOfTheSameKindIsNotTheMovedOne) {
    ASSERT_EQ(mkdir((dir / "other").c_str(), 0700), 0);
    std::string line = movedLine(dir / "other", true);
    // The cut keeps everything from the line feed on, so "other" followed by its moved line
    // becomes "dest" followed by the same moved line. The record thus names one folder and
    // describes another of the same kind.
    writeRecord("dest" + line.substr(line.find('\n')));
    ASSERT_EQ(mkdir((dir / "dest").c_str(), 0700), 0); // the placeholder, made after the record
    if (!status(dir / "dest").born) GTEST_SKIP() << "no birth times here";
    EXPECT_EQ(handsSweepIntents(dir.path()), std::vector<std::string>{dir / "dest"});
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"other"});
}

TEST_F(Sweeps, APlaceholderBornInTheSameTickAsTheMovedItemIsStillAPlaceholder) {
    std::string record = writeRecord("");
    writeFile(dir / "dest", ""); // the placeholder, made after the record
    writeFile(dir / "item", ""); // the empty item still at its own name
    auto placeholder = status(dir / "dest");
    // Without a birth time there is nothing to make equal, and the case would not arise.
    if (!placeholder.born) GTEST_SKIP() << "no birth times here";
    // File times come from a coarse clock: the item may well carry the placeholder's birth time.
    HandsIntentMoved moved{static_cast<std::uint16_t>(placeholder.kind()), placeholder.born->seconds,
                           placeholder.born->nanoseconds, true, status(dir / "item").inode};
    // Kind, birth time and emptiness all fit the placeholder, and the inode alone tells the two
    // files apart. A sweep that went by birth time would take the placeholder for the moved item
    // and leave it behind.
    writeFile(record, handsIntentText("dest", moved));
    EXPECT_EQ(handsSweepIntents(dir.path()), std::vector<std::string>{dir / "dest"});
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"item"});
}

TEST_F(Sweeps, RecordsThatNameNothingRemovableGoAlone) {
    writeFile(dir / "a", "");
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
    writeFile(dir / "sub/a", "");
    // The names are a parent, a path into a subfolder, a missing item, the folder itself, nothing
    // at all, and bytes that are not UTF-8. With both "a" and "sub/a" present, following the path
    // or cutting it down to its last part would each delete a file that is checked below.
    for (const char* text : {"..\nmoved 32768 0 0 0 1", "sub/a\n", "missing\n", ".\n", "", "\n\n", "\xFF\xFE\n"})
        writeRecord(text);
    writeFile(dir / "user's", "keep");
    // This record names a real file in the folder, but one with content, which a reservation's
    // empty placeholder never has.
    writeRecord("user's\nmoved 32768 0 0 0 1");
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"a", "sub", "user's"}));
    EXPECT_EQ(sortedEntries(dir / "sub"), std::vector<std::string>{"a"});
}

TEST_F(Sweeps, RecordNamesOutsideTheFormAreNotTouched) {
    // Only the lower-case letters in the name hold the sweep back: the file is unlocked and names
    // a marked placeholder.
    std::string lower = writeRecord("dest\n", ".vesk-reserve-0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    placeholderFile("dest");
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    EXPECT_EQ(sortedEntries(dir.path()).size(), 2u);
}

TEST_F(Sweeps, OnlyTheUsersOwnRecordsAndPlaceholdersAreSwept) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    std::string record = writeRecord("dest\n");
    placeholderFile("dest");
    ASSERT_EQ(lchown(record.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    // This also proves that the first sweep left the record alone, since lchown fails on a path
    // that is gone. Now the record is the user's own and the placeholder is not, so the next sweep
    // removes the record only.
    ASSERT_EQ(lchown(record.c_str(), 0, 0), 0);
    ASSERT_EQ(lchown((dir / "dest").c_str(), 65534, 65534), 0);
    EXPECT_TRUE(handsSweepIntents(dir.path()).empty());
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"dest"});
}

TEST_F(Sweeps, AtOrAfterComparesSecondsThenNanoseconds) {
    EXPECT_TRUE(handsAtOrAfter(5, 0, 4, 999'999'999));
    // Equal times count as "at or after".
    EXPECT_TRUE(handsAtOrAfter(5, 7, 5, 7));
    EXPECT_FALSE(handsAtOrAfter(5, 6, 5, 7));
    // Seconds are signed, so a time before the epoch comes before it and does not wrap to a huge
    // value.
    EXPECT_FALSE(handsAtOrAfter(-1, 0, 0, 0));
}

TEST_F(Sweeps, RemoveStagingRemovesLockedAndClosedItems) {
    std::string staging = dir / handsWorkingName(handsStagingPrefix);
    ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((staging + "/closed").c_str(), 0700), 0);
    writeFile(staging + "/closed/file", "x");
    writeFile(staging + "/locked", "x");
    // Removal must unlink the link itself; following it would lead to the root folder.
    ASSERT_EQ(symlink("/", (staging + "/link").c_str()), 0);
    // Setting the attribute may be refused, so the outcome is remembered and the test goes on. The
    // skip comes last, after the other removals have been checked.
    bool immutable = platform::setFileFlags(staging + "/locked", platform::fileFlags::userImmutable) == 0;
    ASSERT_EQ(chmod((staging + "/closed").c_str(), 0500), 0);
    EXPECT_TRUE(handsRemoveStaging(staging, std::nullopt));
    EXPECT_TRUE(sortedEntries(dir.path()).empty());
    if (!immutable) GTEST_SKIP() << "the immutable attribute could not be set here; the rest passed";
}

TEST_F(Sweeps, RemoveStagingUnlocksFoldersForAnUnprivilegedUserToo) {
    vesk::test::openToEveryone(dir.path());
    // The body answers by number: 1 when removal reports failure, 2 when it reports success but
    // the folder is still there, 0 when it is gone. A -1 means the privileges could not be
    // dropped. Root ignores folder permissions, so only this run shows that the closed folder is
    // really unlocked first.
    int answer = vesk::test::runUnprivileged([&] {
        std::string staging = dir / handsWorkingName(handsStagingPrefix);
        mkdir(staging.c_str(), 0700);
        mkdir((staging + "/closed").c_str(), 0700);
        writeFile(staging + "/closed/file", "x");
        chmod((staging + "/closed").c_str(), 0500); // its file cannot be unlinked until unlocked
        if (!handsRemoveStaging(staging, std::nullopt)) return 1;
        return platform::statusOf(staging).ok() ? 2 : 0;
    });
    ASSERT_NE(answer, -1) << "could not drop privileges";
    EXPECT_EQ(answer, 0);
}

TEST_F(Sweeps, RemoveStagingOfNothingIsDoneAndCancellationStopsIt) {
    // A folder that is already gone counts as removed, so repeating a removal does no harm.
    EXPECT_TRUE(handsRemoveStaging(dir / "missing", std::nullopt));
    std::string staging = dir / handsWorkingName(handsStagingPrefix);
    ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
    writeFile(staging + "/f", "");
    // The generation must be taken before the cancel, which then makes it stale. Taken afterwards
    // it would be current, and the removal would go ahead.
    HandsGeneration stale{cancellation, cancellation.current()};
    cancellation.cancel();
    EXPECT_FALSE(handsRemoveStaging(staging, stale));
    EXPECT_TRUE(platform::statusOf(staging + "/f").ok());
}

TEST_F(Sweeps, StagingSweepLeavesLiveMovesAndRemovesCrashedOnes) {
    std::string live = dir / handsWorkingName(handsStagingPrefix);
    std::string crashed = dir / handsWorkingName(handsStagingPrefix);
    std::string lower = dir / ".vesk-move-0a1b2c3d-4e5f-6789-abcd-ef0123456789";
    for (const auto& folder : {live, crashed, lower}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        writeFile(folder + "/copy", "x");
    }
    auto held = platform::openFolder(live);
    ASSERT_EQ(platform::lockExclusiveNow(held->get()), 0);
    handsSweepStaging(dir.path(), {cancellation, cancellation.current()});
    EXPECT_TRUE(platform::statusOf(live + "/copy").ok());
    EXPECT_FALSE(platform::statusOf(crashed).ok());
    EXPECT_TRUE(platform::statusOf(lower + "/copy").ok());
    // Folders passed over because they are live or not of the right form are not leftovers.
    EXPECT_TRUE(handsLeftovers().empty());
}

TEST_F(Sweeps, ReplacementSweepSettlesCrashedFoldersAndLeavesLiveAndStrangeOnes) {
    writeFile(dir / "notes.txt", "before");
    // Builds a replacement stopped before the old file was set aside: the new text waits in
    // "next", "previous" is empty, and notes.txt still holds "before". Settling it therefore means
    // dropping the prepared copy, not putting it in place.
    auto replacement = [&](const std::string& text) {
        std::string folder = dir / handsWorkingName(handsReplacePrefix);
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        mkdir((folder + "/next").c_str(), 0700);
        mkdir((folder + "/previous").c_str(), 0700);
        writeFile(folder + "/next/notes.txt", text);
        return folder;
    };
    std::string crashed = replacement("after");
    std::string live = replacement("live");
    std::string strange = replacement("strange");
    // One entry that a replacement does not make is enough for the whole folder to be left as it
    // is.
    writeFile(strange + "/extra", "not ours");
    auto held = platform::openFolder(live);
    ASSERT_EQ(platform::lockExclusiveNow(held->get()), 0);

    handsSweepStaging(dir.path(), {cancellation, cancellation.current()});
    EXPECT_FALSE(platform::statusOf(crashed).ok()) << "the prepared copy and its folder go";
    EXPECT_EQ(readFile(dir / "notes.txt"), "before");
    EXPECT_EQ(readFile(live + "/next/notes.txt"), "live");
    EXPECT_EQ(readFile(strange + "/next/notes.txt"), "strange");
    EXPECT_TRUE(handsLeftovers().empty());
}

// The previous file of a crashed replacement goes back to a free name, and stays
// where it waits when the name is taken and the Trash refuses it.
TEST_F(Sweeps, AHeldPreviousFileIsRestoredOrKeptNeverRemoved) {
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    writeFile(dir / "not-a-folder", "");
    // The path runs through a plain file, so creating any folder below it fails.
    setenv("XDG_DATA_HOME", (dir / "not-a-folder/data").c_str(), 1); // no trash can be made there
    for (bool nameTaken : {false, true}) {
        std::string folder = dir / handsWorkingName(handsReplacePrefix);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        mkdir((folder + "/next").c_str(), 0700);
        mkdir((folder + "/previous").c_str(), 0700);
        writeFile(folder + "/previous/held.txt", "previous");
        // The first round puts held.txt back under this name, so it is cleared before the second.
        // In the first round there is nothing to remove and the failure does not matter.
        unlink((dir / "held.txt").c_str());
        if (nameTaken) writeFile(dir / "held.txt", "new");
        handsSweepStaging(dir.path(), {cancellation, cancellation.current()});
        if (nameTaken) {
            EXPECT_EQ(readFile(dir / "held.txt"), "new");
            EXPECT_EQ(readFile(folder + "/previous/held.txt"), "previous");
        } else {
            EXPECT_EQ(readFile(dir / "held.txt"), "previous");
            EXPECT_FALSE(platform::statusOf(folder).ok());
        }
    }
    if (saved.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST_F(Sweeps, AStagingFolderRecordingALandedMoveIsReportedAndRemoved) {
    // A record counts only when it holds two paths, each ended by a zero byte. The lengths are
    // given because a plain literal would stop at the first zero byte: 7 + 1 + 7 + 1 makes 16, and
    // 15 drops the last terminator, as a write cut short would. The other two have line feeds for
    // zero bytes and an empty source.
    struct Case {
        std::string record;
        bool reported;
    } cases[] = {
        {std::string("/a/tree\0/b/tree\0", 16), true},
        {std::string("/a/tree\0/b/tree", 15), false},
        {"/a/tree\n/b/tree\n", false},
        {std::string("\0/b/tree\0", 9), false},
    };
    for (const auto& test : cases) {
        std::string staging = dir / handsWorkingName(handsStagingPrefix);
        ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
        writeFile(staging + "/" + handsLandedRecord, test.record);
        auto interrupted = handsSweepStaging(dir.path(), {cancellation, cancellation.current()});
        // The folder goes in all four cases; the record decides only whether a move is reported.
        EXPECT_FALSE(platform::statusOf(staging).ok());
        ASSERT_EQ(interrupted.size(), test.reported ? 1u : 0u);
        if (test.reported) {
            EXPECT_EQ(interrupted[0].source, "/a/tree");
            EXPECT_EQ(interrupted[0].destination, "/b/tree");
        }
    }
}

TEST_F(Sweeps, AStagingFolderThatCannotGoIsListedOnce) {
    vesk::test::openToEveryone(dir.path());
    int answer = vesk::test::runUnprivileged([&] {
        mkdir((dir / "parent").c_str(), 0700);
        std::string staging = dir / ("parent/" + handsWorkingName(handsStagingPrefix));
        mkdir(staging.c_str(), 0700);
        writeFile(staging + "/copy", "x");
        // This must come after the folder is filled. The parent then refuses to lose the staging
        // folder, while the staging folder itself can still be emptied.
        chmod((dir / "parent").c_str(), 0555); // the folder itself cannot be unlinked from here
        Cancellation cancellation;
        handsSweepStaging(dir / "parent", {cancellation, cancellation.current()});
        // The second sweep fails on the same folder again, and the list must still hold it once.
        handsSweepStaging(dir / "parent", {cancellation, cancellation.current()});
        if (handsLeftovers() != std::vector<std::string>{staging}) return 1;
        bool contentsWent = !platform::statusOf(staging + "/copy").ok();
        chmod((dir / "parent").c_str(), 0700); // so the fixture can clean up
        return contentsWent ? 0 : 2;
    });
    ASSERT_NE(answer, -1) << "could not drop privileges";
    EXPECT_EQ(answer, 0);
}

TEST_F(Sweeps, ACancelledStagingSweepTouchesNothingAndListsNothing) {
    std::string crashed = dir / handsWorkingName(handsStagingPrefix);
    ASSERT_EQ(mkdir(crashed.c_str(), 0700), 0);
    writeFile(crashed + "/copy", "x");
    HandsGeneration stale{cancellation, cancellation.current()};
    cancellation.cancel();
    // A stale generation stops the sweep before it tries anything, and a folder that was not tried
    // is not a leftover, unlike one whose removal failed.
    handsSweepStaging(dir.path(), stale);
    EXPECT_TRUE(platform::statusOf(crashed + "/copy").ok());
    EXPECT_TRUE(handsLeftovers().empty());
}

TEST_F(Sweeps, RemoveOriginalFindsTheComposedSpelling) {
    writeFile(dir / "Caf\xC3\xA9", "");
    writeFile(dir / "plain", "");
    EXPECT_EQ(handsRemoveOriginal(dir / "plain", false), 0);
    // The answer is an errno value, with 0 for success, so removing the same name twice shows
    // both.
    EXPECT_EQ(handsRemoveOriginal(dir / "plain", false), ENOENT);
    // The decomposed spelling names nothing on this file system and no entry can be proven the same.
    EXPECT_EQ(handsRemoveOriginal(dir / "Cafe\xCC\x81", false), ENOENT);
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"Caf\xC3\xA9"});
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    // The flag says whether a folder is expected. The mismatch is refused and leaves the folder in
    // place, which is why the next call can still remove it.
    EXPECT_EQ(handsRemoveOriginal(dir / "folder", false), EISDIR);
    EXPECT_EQ(handsRemoveOriginal(dir / "folder", true), 0);
}

} // namespace

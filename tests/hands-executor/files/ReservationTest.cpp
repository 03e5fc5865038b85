/*
 * Renames items inside a temporary folder while the fixture dictates whether the volume claims
 * exclusive renames, then checks the answer and what is left in the folder. Most tests force the
 * reservation road: a locked record is written, a placeholder takes the destination name, the
 * source is renamed over it, and the record goes. StepWatch hooks a callback into the global seam,
 * so that a test can read the record, inspect the placeholder or interfere between two steps.
 * Refusals arrive as a Failure whose code and message are compared, while two different volumes
 * are answered with false. Nearly every test ends by listing the folder, because a forgotten
 * record or placeholder would show up there.
 */
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/IntentRecord.h"
#include "hands-executor/files/MoveVerbs.h"
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/ReservationSeam.h"
#include "hands-executor/files/WorkingNames.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"

#include "tests/hands-executor/files/FileEngineFixture.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/Unprivileged.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::failureOf;
using hands::test::sortedEntries;
using platform::Json;
using vesk::test::readFile;
using vesk::test::writeFile;

namespace {

// What the reservation's steps see, for tests that look in at a boundary.
struct StepWatch {
    // Shared by all watches, so only one StepWatch may live at a time: a second would replace the
    // first one's callback, and whichever ended first would switch the seam off for both.
    static inline std::function<void(HandsReservationStep)> onStep;
    static void seam(HandsReservationStep step) {
        if (onStep) onStep(step);
    }
    StepWatch(std::function<void(HandsReservationStep)> watch) {
        onStep = std::move(watch);
        handsReservationSeam() = &StepWatch::seam;
    }
    // The callbacks capture locals of the test by reference, so the seam must be unhooked before
    // those locals go; otherwise a rename in a later test would call into dead variables.
    ~StepWatch() {
        handsReservationSeam() = nullptr;
        onStep = nullptr;
    }
};

// Gives the first record by sorted name, or an empty string when the folder holds none. The tests
// run one recorded operation at a time where they call it, so the first is the right one.
std::string intentIn(const std::string& folder) {
    for (const auto& name : sortedEntries(folder))
        if (handsIsIntentName(name)) return platform::joinPath(folder, name);
    return "";
}

// The fields are kind, seconds, nanoseconds, the empty flag and inode, and a line with one field
// too few or too many gives no value. Runs of spaces and a leading plus are accepted, and a flag
// of "yes" reads as false instead of spoiling the line. The limits are exact: kind 65536 does not
// fit 16 bits, inode 18446744073709551616 is one past the unsigned 64-bit range, and
// 9223372036854775808 seconds is one too many while its negative still fits.
TEST(IntentMoved, ReadsTheMovedLine) {
    struct Case {
        const char* line;
        std::optional<HandsIntentMoved> moved;
    } cases[] = {
        {"moved 16384 1700000000 123 1 42", HandsIntentMoved{16384, 1700000000, 123, true, 42}},
        {"moved  32768   -5 +7 0 18446744073709551615", HandsIntentMoved{32768, -5, 7, false, 18446744073709551615ull}},
        {"moved 40960 1 2 yes 3", HandsIntentMoved{40960, 1, 2, false, 3}},
        {"moved 16384 1700000000 123 1", std::nullopt},
        {"moved 16384 1700000000 123 1 42 7", std::nullopt},
        {"placed 16384 1700000000 123 1 42", std::nullopt},
        {"moved 65536 1 2 1 3", std::nullopt},
        {"moved -1 1 2 1 3", std::nullopt},
        {"moved 16384 1x 2 1 3", std::nullopt},
        {"moved 16384 1 2 1 18446744073709551616", std::nullopt},
        {"moved 16384 9223372036854775808 2 1 3", std::nullopt},
        {"moved 16384 -9223372036854775808 2 1 3", HandsIntentMoved{16384, INT64_MIN, 2, true, 3}},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(handsIntentMoved(std::string_view(c.line)), c.moved) << c.line;
    EXPECT_FALSE(handsIntentMoved(std::nullopt));
}

using Reservation = hands::test::FileEngineFixture;

// Follows one record from handsBeginIntent to handsEndIntent without any rename, so its name,
// mode, text and lock can be checked while it is live.
TEST_F(Reservation, RecordIsLockedFlushedTextAndGoesAtTheEnd) {
    writeFile(dir / "item", "");
    auto moved = status(dir / "item");
    auto intent = handsBeginIntent(dir.path(), "dest name", moved, true);
    ASSERT_TRUE(intent);
    EXPECT_TRUE(handsIsIntentName(platform::lastComponent(intent->path)));
    EXPECT_EQ(status(intent->path).mode & 0777, 0600u);
    // Not every file system reports a birth time; without one, both time fields are expected to be
    // 0. The flag is true because the item has no content.
    HandsIntentMoved line{static_cast<std::uint16_t>(S_IFREG), moved.born ? moved.born->seconds : 0,
                          moved.born ? moved.born->nanoseconds : 0, true, moved.inode};
    // The text made for an empty name starts with the newline that ends the name; dropping that
    // one character leaves the moved line alone, to be joined to the real name.
    EXPECT_EQ(readFile(intent->path), "dest name\n" + handsIntentText("", line).substr(1));
    // This second descriptor belongs to the same process, so the check only holds if the lock is
    // tied to the open file; a lock owned by the process would let it in.
    auto other = platform::openFile(intent->path, O_RDONLY);
    EXPECT_NE(platform::lockExclusiveNow(other->get()), 0) << "a live record must be locked";
    handsEndIntent(*intent);
    EXPECT_FALSE(platform::statusOf(intent->path).ok());
    // A folder that does not exist gives an empty result here, not a Failure, so a caller has to
    // test the result before using the record.
    EXPECT_FALSE(handsBeginIntent(dir / "missing", "x", moved, false));
}

TEST_F(Reservation, MovesAFileOntoAFreeNameLeavingNothingBehind) {
    // With exclusive renames denied, a plain rename could silently replace a file, so the name has
    // to be reserved first. Without this line the outcome would depend on the volume the test runs
    // on.
    renamesExclusively(false);
    writeFile(dir / "a.txt", "content");
    auto before = status(dir / "a.txt");
    std::vector<HandsReservationStep> steps;
    StepWatch watch([&](HandsReservationStep step) { steps.push_back(step); });
    EXPECT_TRUE(handsRenameOnVolume(dir / "a.txt", dir / "b.txt", std::nullopt));
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"b.txt"});
    // The same inode shows that the item itself was moved; a copy followed by a delete would have
    // the right content but a new inode.
    EXPECT_EQ(status(dir / "b.txt").inode, before.inode);
    EXPECT_EQ(readFile(dir / "b.txt"), "content");
    EXPECT_EQ(steps.size(), 5u) << "the reservation road was not taken";
}

// A rename can put a folder only over an empty folder, and anything else only over something that
// is not a folder. The placeholder therefore copies the source's side of that divide, not its
// exact type: a symbolic link gets a regular file.
TEST_F(Reservation, RecordDescribesTheMovedItemAndPlaceholderMatchesItsKind) {
    renamesExclusively(false);
    ASSERT_EQ(mkdir((dir / "empty").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "full").c_str(), 0700), 0);
    writeFile(dir / "full/inside", "x");
    ASSERT_EQ(symlink("somewhere", (dir / "link").c_str()), 0);
    struct Case {
        std::string source;
        // Spelled as the flag stands in the record: "1" for an item with nothing in it. A link
        // counts as not empty, just like the folder with a file inside.
        std::string emptyField;
        std::uint32_t kind;
        std::uint32_t placeholderKind;
    } cases[] = {
        {"empty", "1", S_IFDIR, S_IFDIR},
        {"full", "0", S_IFDIR, S_IFDIR},
        {"link", "0", S_IFLNK, S_IFREG},
    };
    for (const auto& c : cases) {
        std::string record;
        std::uint32_t placeholderKind = 0;
        platform::TimeStamp placeholderTime;
        StepWatch watch([&](HandsReservationStep step) {
            // The record is gone once the rename returns, so its text has to be taken at this
            // step.
            if (step == HandsReservationStep::recordWritten) record = readFile(intentIn(dir.path()));
            if (step == HandsReservationStep::placeholderMade) {
                // The rename replaces the placeholder, so this is the moment to see its kind and
                // date; afterwards the same path shows the moved item.
                auto placeholder = status(dir / (c.source + ".moved"));
                placeholderKind = placeholder.kind();
                placeholderTime = placeholder.modified;
            }
        });
        auto source = status(dir / c.source);
        ASSERT_TRUE(handsRenameOnVolume(dir / c.source, dir / (c.source + ".moved"), std::nullopt));
        // Everything after the first newline is the moved line. If no record was captured, find
        // gives npos, adding 1 wraps to 0, and the parser gets the empty text, so the ASSERT below
        // reports it and substr does not throw.
        auto moved = handsIntentMoved(std::string_view(record).substr(record.find('\n') + 1));
        ASSERT_TRUE(moved) << record;
        EXPECT_EQ(record.substr(0, record.find('\n')), c.source + ".moved");
        EXPECT_EQ(moved->kind, c.kind);
        EXPECT_EQ(moved->empty, c.emptyField == "1");
        EXPECT_EQ(moved->inode, source.inode);
        EXPECT_EQ(placeholderKind, c.placeholderKind);
        // The fixed date is what later marks a forgotten placeholder as one, so it must already be
        // set when this step is announced.
        EXPECT_EQ(placeholderTime, handsReservationTime);
    }
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"empty.moved", "full.moved", "link.moved"}));
}

// An empty file in the way is removed only when its date is exactly the reservation time. The
// first half shows the clearing and that it is noted in handsCleared; the second shows that an
// equally empty file with another date is kept and the source does not move.
TEST_F(Reservation, ClearsALeftoverPlaceholderButNeverAUsersFile) {
    renamesExclusively(false);
    writeFile(dir / "a", "mine");
    writeFile(dir / "leftover", "");
    ASSERT_EQ(platform::setTimes(dir / "leftover", handsReservationTime, handsReservationTime), 0);
    EXPECT_TRUE(handsRenameOnVolume(dir / "a", dir / "leftover", std::nullopt));
    EXPECT_EQ(readFile(dir / "leftover"), "mine");
    // Clearing removes something the user could have seen, so the path is recorded as well as
    // removed.
    EXPECT_EQ(handsCleared(), std::vector<std::string>{dir / "leftover"});

    writeFile(dir / "b", "mine too");
    writeFile(dir / "users", "");
    ASSERT_EQ(platform::setTimes(dir / "users", {363337626, 1}, {363337626, 1}), 0); // one nanosecond off
    Failure taken = failureOf([&] { handsRenameOnVolume(dir / "b", dir / "users", std::nullopt); });
    EXPECT_EQ(taken.code, "destination_exists");
    EXPECT_EQ(taken.message, "Something already has that name there; nothing was changed");
    EXPECT_EQ(readFile(dir / "b"), "mine too");
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"b", "leftover", "users"}));
}

// The items here each miss at most one condition, apart from the link, so a dropped check shows up
// as a wrong answer for one of them.
TEST_F(Reservation, LeftoverTestNeedsOwnerDateEmptinessAndKind) {
    auto stamp = [&](const std::string& path) {
        EXPECT_EQ(platform::setTimes(path, handsReservationTime, handsReservationTime), 0);
    };
    writeFile(dir / "emptyFile", "");
    writeFile(dir / "fullFile", "x");
    ASSERT_EQ(mkdir((dir / "emptyFolder").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "fullFolder").c_str(), 0700), 0);
    writeFile(dir / "fullFolder/x", "");
    ASSERT_EQ(symlink("x", (dir / "link").c_str()), 0);
    writeFile(dir / "others", "");
    // The dates are set after all content is in place, because creating "x" inside fullFolder
    // would give that folder a new modification time. The change of owner below leaves the
    // modification time alone.
    for (auto name : {"emptyFile", "fullFile", "emptyFolder", "fullFolder", "link", "others"}) stamp(dir / name);
    // Only root may give a file to another user. Run as anyone else, "others" still belongs to the
    // caller, so the owner check is left out both here and below.
    if (getuid() == 0) {
        ASSERT_EQ(lchown((dir / "others").c_str(), 65534, 65534), 0);
    }

    EXPECT_TRUE(handsIsLeftoverReservation(dir / "emptyFile"));
    EXPECT_TRUE(handsIsLeftoverReservation(dir / "emptyFolder"));
    EXPECT_FALSE(handsIsLeftoverReservation(dir / "fullFile"));
    EXPECT_FALSE(handsIsLeftoverReservation(dir / "fullFolder"));
    EXPECT_FALSE(handsIsLeftoverReservation(dir / "link"));
    if (getuid() == 0) {
        EXPECT_FALSE(handsIsLeftoverReservation(dir / "others"));
    }
    // A name with nothing at it is simply no leftover; the question is answered false, without a
    // Failure.
    EXPECT_FALSE(handsIsLeftoverReservation(dir / "missing"));

    // Clearing applies the same test itself: what is not a leftover is refused as a taken name,
    // and only the real one, emptyFolder, is removed and noted.
    Failure other = failureOf([&] { handsClearLeftoverReservation(dir / "fullFile"); });
    EXPECT_EQ(other.code, "destination_exists");
    handsClearLeftoverReservation(dir / "emptyFolder");
    EXPECT_EQ(handsCleared(), std::vector<std::string>{dir / "emptyFolder"});
}

// Root ignores permission bits and could remove the file from a closed folder, so the body has to
// run without privileges.
TEST_F(Reservation, ALeftoverThatCannotBeRemovedIsReportedLeftBehind) {
    vesk::test::openToEveryone(dir.path());
    // The returned number tells the outcomes apart: 0 for the expected Failure, 2 for a Failure
    // with the wrong code, detail or text, 1 when nothing was thrown, and -1 when privileges could
    // not be dropped.
    int answer = vesk::test::runUnprivileged([&] {
        mkdir((dir / "closed").c_str(), 0700);
        writeFile(dir / "closed/leftover", "");
        EXPECT_EQ(platform::setTimes(dir / "closed/leftover", handsReservationTime, handsReservationTime), 0);
        // Removing a file needs write permission on its folder, not on the file, so it is the
        // folder that is closed.
        chmod((dir / "closed").c_str(), 0555);
        try {
            handsClearLeftoverReservation(dir / "closed/leftover");
        } catch (const Failure& failure) {
            bool shaped = failure.code == "left_behind" && failure.detail &&
                          (*failure.detail)["leftover"] == dir / "closed/leftover" &&
                          failure.message == "An empty placeholder Vesk left at that name earlier could not be "
                                             "removed; nothing was changed";
            // The folder is opened again so that the temporary folder can be cleaned up with its
            // content.
            chmod((dir / "closed").c_str(), 0700);
            return shaped ? 0 : 2;
        }
        return 1;
    });
    ASSERT_NE(answer, -1) << "could not drop privileges";
    EXPECT_EQ(answer, 0);
}

// The name was free when the rename began and is taken between the record and the placeholder.
// Making the placeholder must therefore fail on an existing name instead of reusing or emptying
// it, and the record already written must be removed on that way out.
TEST_F(Reservation, ANameTakenWhileReservingFailsAndTheRecordGoes) {
    renamesExclusively(false);
    writeFile(dir / "a", "mine");
    StepWatch watch([&](HandsReservationStep step) {
        if (step == HandsReservationStep::recordWritten) writeFile(dir / "b", "someone else's");
    });
    Failure taken = failureOf([&] { handsRenameOnVolume(dir / "a", dir / "b", std::nullopt); });
    EXPECT_EQ(taken.code, "destination_exists");
    EXPECT_EQ(readFile(dir / "a"), "mine");
    EXPECT_EQ(readFile(dir / "b"), "someone else's");
    EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"a", "b"}));
}

// A record that did not reach the disk whole could not lead a sweep after a crash
// to the placeholder: the verb stops before any placeholder is made.
TEST_F(Reservation, ARecordThatCannotBeWrittenOrFlushedFailsTheVerbAndChangesNothing) {
    struct Case {
        platform::FsCall call;
        int error;
    } cases[] = {
        {platform::FsCall::write, ENOSPC},
        {platform::FsCall::write, EIO},
        {platform::FsCall::sync, EIO},
        {platform::FsCall::sync, EDQUOT},
    };
    renamesExclusively(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::errorName(c.error));
        // Made anew in each turn, because the end of the turn before renamed it to "b" and removed
        // it.
        writeFile(dir / "a", "mine");
        platform::failFsCall(c.call, 1, c.error);
        // Goes through the verb, not handsRenameOnVolume, so that the code and message checked are
        // the ones its caller gets.
        Json files = {{"op", "rename"}, {"path", dir / "a"}, {"name", "b"}};
        Failure failure = failureOf([&] {
            handsFilesRename(files, HandsGeneration{cancellation(), cancellation().current()}, clock);
        });
        // Disarmed before anything else touches the disk, so that the reads below and the second
        // rename do not meet the injected error.
        platform::clearFsFaults();
        EXPECT_EQ(failure.code, "action_failed");
        EXPECT_EQ(failure.message, platform::errorText(c.error));
        EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"a"}) << "a record or placeholder stayed";
        EXPECT_EQ(readFile(dir / "a"), "mine");

        // The next rename, with a disk that works again, goes through.
        EXPECT_EQ(handsFilesRename(files, HandsGeneration{cancellation(), cancellation().current()}, clock)["to"], dir / "b");
        EXPECT_EQ(readFile(dir / "b"), "mine");
        EXPECT_EQ(platform::removeFile(dir / "b"), 0);
    }
}

// The same refusal is run twice: once the placeholder can be taken back and the plain system error
// is reported, once it cannot and the failure turns into "left_behind" with the path in its
// detail.
TEST_F(Reservation, ARefusedRenameTakesItsPlaceholderBackOrSaysItStays) {
    renamesExclusively(false);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    writeFile(dir / "folder/keep", "x");
    // A folder cannot move into itself: the rename is refused after the placeholder was made.
    Failure refused = failureOf([&] { handsRenameOnVolume(dir / "folder", dir / "folder/inner", std::nullopt); });
    EXPECT_EQ(refused.code, "action_failed");
    EXPECT_EQ(refused.message, handsFileError(EINVAL));
    EXPECT_EQ(sortedEntries(dir / "folder"), std::vector<std::string>{"keep"});

    // A file inside the placeholder folder makes it non-empty, so it can no longer be removed as
    // an empty folder when the rename is refused.
    StepWatch watch([&](HandsReservationStep step) {
        if (step == HandsReservationStep::placeholderMade) writeFile(dir / "folder/inner/blocker", "");
    });
    Failure left = failureOf([&] { handsRenameOnVolume(dir / "folder", dir / "folder/inner", std::nullopt); });
    EXPECT_EQ(left.code, "left_behind");
    EXPECT_EQ(left.message, handsFileError(EINVAL) + "; an empty placeholder Vesk made is still at that name");
    ASSERT_TRUE(left.detail);
    EXPECT_EQ((*left.detail)["leftover"], dir / "folder/inner");
    EXPECT_EQ(sortedEntries(dir / "folder"), (std::vector<std::string>{"inner", "keep"}));
}

// At the placeholderMade step the placeholder is already empty and carries the reservation date,
// so by looks alone it is a leftover. A second operation must still treat the name as taken, or it
// would remove the reservation under the first one.
TEST_F(Reservation, ALivePlaceholderOfAnotherOperationIsNotALeftover) {
    renamesExclusively(false);
    writeFile(dir / "theirs", "their item");
    writeFile(dir / "mine", "my item");
    bool otherFailed = false;
    StepWatch watch([&](HandsReservationStep step) {
        // Lets the inner attempt run once, and only while the outer rename holds its placeholder.
        if (step != HandsReservationStep::placeholderMade || otherFailed) return;
        // While this reservation holds "target", another one wants the same name.
        otherFailed = true;
        // The inner rename would report its own steps to this same callback, so the seam is
        // switched off around it and put back for the rest of the outer rename.
        handsReservationSeam() = nullptr;
        Failure other = failureOf([&] { handsRenameReserving(dir / "mine", dir / "target"); });
        EXPECT_EQ(other.code, "destination_exists");
        handsReservationSeam() = &StepWatch::seam;
    });
    EXPECT_TRUE(handsRenameOnVolume(dir / "theirs", dir / "target", std::nullopt));
    // Without this check the test would pass even if the callback had never run and the inner
    // expectations had been skipped.
    EXPECT_TRUE(otherFailed);
    EXPECT_EQ(readFile(dir / "target"), "their item");
    EXPECT_EQ(readFile(dir / "mine"), "my item");
}

using NoClobberRename = hands::test::FileEngineFixture;

// The volume may say yes, say no or be unable to say; the promise is the same for all three. A
// file over a file is the dangerous case, as a plain rename would replace it without an error.
TEST_F(NoClobberRename, NeverReplacesWhateverTheVolumeAnswers) {
    for (std::optional<bool> answer : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        renamesExclusively(answer);
        writeFile(dir / "a", "first");
        writeFile(dir / "b", "second");
        ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
        for (const char* target : {"b", "folder"}) {
            Failure taken = failureOf([&] { handsRenameOnVolume(dir / "a", dir / target, std::nullopt); });
            EXPECT_EQ(taken.code, "destination_exists");
        }
        EXPECT_EQ(readFile(dir / "a"), "first");
        EXPECT_EQ(readFile(dir / "b"), "second");
        EXPECT_EQ(sortedEntries(dir.path()), (std::vector<std::string>{"a", "b", "folder"}));
        EXPECT_TRUE(handsRenameOnVolume(dir / "a", dir / "folder/a", std::nullopt));
        EXPECT_EQ(readFile(dir / "folder/a"), "first");
        // Each turn starts from an empty folder; a "folder" left over would make the next mkdir
        // fail.
        EXPECT_EQ(platform::removeFile(dir / "folder/a"), 0);
        EXPECT_EQ(platform::removeFile(dir / "b"), 0);
        EXPECT_EQ(platform::removeFolder(dir / "folder"), 0);
    }
}

TEST_F(NoClobberRename, ExclusiveVolumesNeverTakeTheReservationRoad) {
    renamesExclusively(true);
    writeFile(dir / "a", "x");
    int steps = 0;
    StepWatch watch([&](HandsReservationStep) { ++steps; });
    EXPECT_TRUE(handsRenameOnVolumeOnly(dir / "a", dir / "b"));
    EXPECT_EQ(steps, 0);
}

// EINVAL can mean "no exclusive renames here" or "this move is impossible". Only a volume that
// could not say leaves that open, so there a reservation is tried; one that claims exclusive
// renames is taken at its word. Both cases end in the same failure, and only the step count tells
// the roads apart.
TEST_F(NoClobberRename, InvalidFromAVolumeThatCouldNotSayFallsBackToAReservation) {
    // A folder moved into itself is the one EINVAL every file system gives; it
    // stands for the EINVAL of a file system without exclusive renames.
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    struct Case {
        std::optional<bool> answer;
        bool reserved;
    } cases[] = {{std::nullopt, true}, {true, false}};
    for (const auto& c : cases) {
        renamesExclusively(c.answer);
        int steps = 0;
        StepWatch watch([&](HandsReservationStep) { ++steps; });
        Failure refused = failureOf([&] { handsRenameOnVolumeOnly(dir / "folder", dir / "folder/inner"); });
        EXPECT_EQ(refused.code, "action_failed");
        EXPECT_EQ(refused.message, handsFileError(EINVAL));
        EXPECT_EQ(steps > 0, c.reserved);
        // In the reserved case a placeholder "inner" had been made, so the empty folder also shows
        // that it was taken back.
        EXPECT_TRUE(sortedEntries(dir / "folder").empty());
    }
}

// False is kept apart from a Failure: it says that the paths lie on two volumes and a rename
// cannot do the move. All three functions must say so and leave no record or placeholder on either
// side.
TEST_F(NoClobberRename, TwoVolumesAnswerFalseAndChangeNothing) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm for a second volume";
    vesk::test::TempDir memory("/dev/shm");
    // The temporary folder may itself lie on the shared memory volume; then both paths have one
    // device number and the rename would succeed.
    if (status(dir.path()).device == status(memory.path()).device) GTEST_SKIP() << "/dev/shm is not another volume here";
    for (std::optional<bool> answer : {std::optional<bool>(), std::optional<bool>(false)}) {
        renamesExclusively(answer);
        writeFile(dir / "a", "x");
        EXPECT_FALSE(handsRenameOnVolumeOnly(dir / "a", memory / "a"));
        EXPECT_FALSE(handsRenameOnVolume(dir / "a", memory / "a", std::nullopt));
        EXPECT_FALSE(handsRenameReserving(dir / "a", memory / "a"));
        EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"a"});
        EXPECT_TRUE(sortedEntries(memory.path()).empty());
    }
}

// A missing source must be reported with the system's ENOENT text, and the empty folder shows that
// no placeholder is left for an item that never existed.
TEST_F(NoClobberRename, AMissingSourceIsTheSystemsWord) {
    for (std::optional<bool> answer : {std::optional<bool>(), std::optional<bool>(false)}) {
        renamesExclusively(answer);
        Failure missing = failureOf([&] { handsRenameOnVolume(dir / "missing", dir / "b", std::nullopt); });
        EXPECT_EQ(missing.code, "action_failed");
        EXPECT_EQ(missing.message, handsFileError(ENOENT));
        EXPECT_TRUE(sortedEntries(dir.path()).empty());
    }
}

// The "action_failed" code that the tests above get for plain system errors is not in this set.
TEST(MoveFailureCodes, AreTheFiveKeptPerItem) {
    EXPECT_EQ(handsMoveFailureCodes(),
              (std::set<std::string>{"destination_exists", "cancelled", "original_kept", "left_behind", "names_collide"}));
}

} // namespace

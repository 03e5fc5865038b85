// The move to another volume and the removal of its sources, in process: each
// test steers the move at one step boundary (a change to the source, a cancel,
// an error) and checks what the failure says against what is on the disk.
#include "hands-executor/files/HandsKept.h"
#include "hands-executor/files/MoveAcrossVolumes.h"
#include "hands-executor/files/MoveSeam.h"
#include "hands-executor/files/MoveVerbs.h"
#include "hands-executor/files/PathRules.h"
#include "platform/fs/FileOperations.h"

#include "tests/hands-executor/files/CopyFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::failureOf;
using hands::test::sortedEntries;
using platform::Json;
using vesk::test::readFile;
using vesk::test::writeFile;

namespace {

// Gives each test a source folder, dir, and a folder on a second volume, to, and steers the move
// through the callback that handsMoveSeam() refers to. That callback outlives the test body, so
// the fixture clears it.
class MoveTest : public hands::test::CopyFixture {
protected:
    void SetUp() override {
        CopyFixture::SetUp();
        to = otherVolume();
        // Skipping inside SetUp keeps the test body from running, so the tests can use to without
        // checking it; TearDown still runs.
        if (to.empty()) GTEST_SKIP() << hands::test::twoVolumesMissing;
    }
    void TearDown() override {
        // The callbacks hold references to locals of the test body, which are gone by now. A move
        // in a later test would call into them if the callback stayed set.
        handsMoveSeam() = nullptr;
        CopyFixture::TearDown();
    }

    // Runs `action` when the move reaches `step` (the first time only).
    void at(HandsMoveStep step, std::function<void()> action) {
        // step and action are captured by value because the callback outlives this call; done
        // lives inside the closure, hence mutable. It is set before action runs, so reaching the
        // same step again from within action does not start it twice.
        handsMoveSeam() = [step, action, done = false](HandsMoveStep reached, const std::string&) mutable {
            if (reached != step || done) return;
            done = true;
            action();
        };
    }

    // Returns the names in folder that start with .vesk-, the start shared by the move's working
    // names. An empty answer means that the move left none of them behind there.
    std::vector<std::string> workingFiles(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& name : sortedEntries(folder))
            if (name.starts_with(".vesk-")) found.push_back(name);
        return found;
    }

    // Folder on the other volume, set in SetUp; it has no trailing slash, so tests append "/name"
    // themselves.
    std::string to;
};

// Records the path at each removed step and checks the order: a folder can only be removed once it
// is empty, so whatever is in it has to go first.
TEST_F(MoveTest, AnUntouchedTreeIsRemovedDeepestFirst) {
    mkdir((dir / "top").c_str(), 0755);
    mkdir((dir / "top/sub").c_str(), 0755);
    writeFile(dir / "top/a", "a");
    writeFile(dir / "top/sub/b", "b");
    std::vector<std::string> removed;
    handsMoveSeam() = [&removed](HandsMoveStep step, const std::string& path) {
        if (step == HandsMoveStep::removed) removed.push_back(path);
    };
    EXPECT_TRUE(handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false).empty());

    // Four paths: top, top/a, top/sub and top/sub/b. This is an ASSERT because front() and back()
    // below need a vector that is not empty.
    ASSERT_EQ(removed.size(), 4u);
    EXPECT_EQ(removed.front(), dir / "top/sub/b");
    EXPECT_EQ(removed.back(), dir / "top");
    // Depth may stay equal between neighbours but must not grow. top/a and top/sub are equally
    // deep, so their order is left open, while top/sub/b has to come first and top last.
    for (std::size_t i = 1; i < removed.size(); ++i) EXPECT_GE(handsDepth(removed[i - 1]), handsDepth(removed[i]));
    EXPECT_FALSE(platform::statusOf(dir / "top").ok());
    EXPECT_EQ(readFile(to + "/top/sub/b"), "b");
    EXPECT_TRUE(workingFiles(to).empty());
}

// The removal holds each checked file open past its removal and closes it on the
// side: when the move answers, every one of those descriptors is closed, also
// for more files than may wait to be closed at once.
TEST_F(MoveTest, NoDescriptorOutlivesTheMove) {
    // Counts the entries of /proc/self/fd. A descriptor that the listing itself opens is in both
    // counts, so it cancels out in the comparison.
    auto openDescriptors = [] { return sortedEntries("/proc/self/fd").size(); };
    // A first move opens what the process keeps for good (the one watch queue).
    writeFile(dir / "first", "1");
    handsMoveAcrossVolumes(dir / "first", to + "/first", generation(), false);
    mkdir((dir / "top").c_str(), 0755);
    // File i holds 100 + i bytes, so the sizes all differ and f299 has the 399 bytes read back at
    // the end.
    for (int i = 0; i < 300; ++i) writeFile(dir / ("top/f" + std::to_string(i)), std::string(100 + i, 'x'));
    std::size_t before = openDescriptors();
    EXPECT_TRUE(handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false).empty());
    // Compared right after the move returns, with no waiting: a close still pending on the side
    // would show up as a higher count.
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(platform::statusOf(dir / "top").ok());
    EXPECT_EQ(sortedEntries(to + "/top").size(), 300u);
    EXPECT_EQ(readFile(to + "/top/f299"), std::string(399, 'x'));
}

// Trees of many files have their checks made ahead of the removal, on threads:
// what happens to a source after its check, while earlier ones are removed, still
// keeps it, small or large, and what cannot change does not.
class ManyFilesMoveTest : public MoveTest {
protected:
    // `count` small files in top/many, and the two files top/late (small) and
    // top/late-large (2 MiB), which the run reaches last.
    void makeTree(int count) {
        mkdir((dir / "top").c_str(), 0755);
        mkdir((dir / "top/many").c_str(), 0755);
        for (int i = 0; i < count; ++i) writeFile(dir / ("top/many/f" + std::to_string(i)), "small " + std::to_string(i));
        writeFile(dir / "top/late", "late");
        writeFile(dir / "top/late-large", std::string(2 << 20, 'L'));
    }
    // Runs `action` at the `nth` removal.
    void atRemoval(int nth, std::function<void()> action) {
        // seen counts removed steps alone, since the && skips the increment for other steps. It
        // passes nth once, so action runs at most once.
        handsMoveSeam() = [nth, action, seen = 0](HandsMoveStep step, const std::string&) mutable {
            if (step == HandsMoveStep::removed && ++seen == nth) action();
        };
    }
};

// Changes both late files after 190 removals, when their checks may already have been made, and
// expects both to stay while the 200 small files go.
TEST_F(ManyFilesMoveTest, FilesChangedWhileEarlierOnesAreRemovedStay) {
    // The changes come near the end of the small files: the run's next files are
    // then within reach of the threads, the large one long since checked.
    struct Case {
        const char* name;
        std::function<void(const std::string& top)> change;
    } cases[] = {
        {"appended",
         [](const std::string& top) {
             // Appending keeps the same file behind the name and changes its size and times.
             std::ofstream(top + "/late", std::ios::app) << " and more";
             std::ofstream(top + "/late-large", std::ios::app) << " and more";
         }},
        {"replaced",
         [](const std::string& top) {
             // The rename puts a different file behind the name, while the file that was copied is
             // not written to. A check that looked only at the old file's content would miss this.
             writeFile(top + "/late.new", "other");
             std::rename((top + "/late.new").c_str(), (top + "/late").c_str());
             writeFile(top + "/late-large.new", "other");
             std::rename((top + "/late-large.new").c_str(), (top + "/late-large").c_str());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves its kept files in the source and its copy at the destination;
        // both have to go so that each case starts from the same state.
        std::filesystem::remove_all(dir / "top");
        std::filesystem::remove_all(to + "/top");
        makeTree(200);
        atRemoval(190, [&] { c.change(dir / "top"); });
        Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false); });
        EXPECT_EQ(failure.code, "original_kept");
        ASSERT_TRUE(failure.detail);
        EXPECT_EQ((*failure.detail)["kept"], "changed");
        // top/many is gone with its 200 files, and top stays because it still holds the two
        // changed ones.
        EXPECT_EQ(sortedEntries(dir / "top"), (std::vector<std::string>{"late", "late-large"}));
        // Holds for both cases: the file now reads "late and more" or "other". The copy below
        // still has the content from before the change.
        EXPECT_NE(readFile(dir / "top/late"), "late");
        EXPECT_EQ(readFile(to + "/top/late"), "late");
        EXPECT_EQ(readFile(to + "/top/late-large"), std::string(2 << 20, 'L'));
        EXPECT_EQ(sortedEntries(to + "/top/many").size(), 200u);
    }
}

TEST_F(ManyFilesMoveTest, TheOtherNamesOfAFileAreRemovedToo) {
    // Removing one name changes the status of the others, which a watch made ahead
    // of that removal would hear.
    makeTree(48);
    // Three more names for the file behind f0, so top/many has 48 + 3 = 51 names. Unlinking one of
    // them changes the link count and status time of that file, which must not pass for a change
    // made by someone else.
    for (int i : {10, 20, 30})
        ASSERT_EQ(::link((dir / "top/many/f0").c_str(), (dir / ("top/many/link" + std::to_string(i))).c_str()), 0);
    EXPECT_TRUE(handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false).empty());
    EXPECT_FALSE(platform::statusOf(dir / "top").ok());
    EXPECT_EQ(readFile(to + "/top/many/link20"), "small 0");
    EXPECT_EQ(sortedEntries(to + "/top/many").size(), 51u);
}

// Cancels from within the 20th removal. Checks made ahead for later files must not lead to their
// removal once the cancel is in.
TEST_F(ManyFilesMoveTest, ACancelPartWayLeavesEveryFileNotYetRemoved) {
    makeTree(300);
    std::vector<std::string> removed;
    handsMoveSeam() = [&](HandsMoveStep step, const std::string& path) {
        if (step != HandsMoveStep::removed) return;
        removed.push_back(path);
        if (removed.size() == 20) cancellation.cancel();
    };
    Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false); });
    ASSERT_TRUE(failure.detail);
    EXPECT_EQ((*failure.detail)["kept"], "stopped");
    // No removal follows the cancel: 300 - 20 = 280 files remain in top/many, and the copy still
    // has all 300.
    EXPECT_EQ(removed.size(), 20u);
    EXPECT_EQ(sortedEntries(dir / "top/many").size(), 280u);
    EXPECT_EQ(readFile(dir / "top/late-large"), std::string(2 << 20, 'L'));
    EXPECT_EQ(sortedEntries(to + "/top/many").size(), 300u);
    EXPECT_TRUE(workingFiles(to).empty());
}

TEST_F(MoveTest, ASourceFileChangedAfterItsCopyStays) {
    writeFile(dir / "a", "copied");
    // By the flushed step the content has been copied, so the appended words reach the source but
    // not the copy.
    at(HandsMoveStep::flushed, [&] { std::ofstream(dir / "a", std::ios::app) << " and more"; });
    Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "a", to + "/a", generation(), false); });
    EXPECT_EQ(failure.code, "original_kept");
    // The / binds tighter than the +, so dir / "a" becomes a path first and is then joined into
    // the message.
    EXPECT_EQ(failure.message, "Copied to the destination, but " + dir / "a" +
                                   " changed during the move, so it stays where it was: its copy at the destination "
                                   "may differ: keep both");
    // Compares the whole detail, so it also checks that there is no "partial" here: the one
    // original is still in place.
    EXPECT_EQ(failure.detail, (Json{{"to", to + "/a"}, {"kept", "changed"}}));
    EXPECT_EQ(readFile(dir / "a"), "copied and more");
    EXPECT_EQ(readFile(to + "/a"), "copied");
}

TEST_F(MoveTest, AFileThatArrivesInASourceFolderKeepsThatFolderAndItself) {
    mkdir((dir / "top").c_str(), 0755);
    mkdir((dir / "top/sub").c_str(), 0755);
    writeFile(dir / "top/a", "a");
    writeFile(dir / "top/sub/b", "b");
    // At the landed step the copy already has its final name, so the new file cannot be in it. The
    // removal finds it when top/sub turns out not to be empty.
    at(HandsMoveStep::landed, [&] { writeFile(dir / "top/sub/new", "arrived"); });
    Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false); });
    EXPECT_EQ(failure.code, "original_kept");
    EXPECT_EQ(failure.message, "Copied to the destination, but " + dir / "top/sub" +
                                   " gained something during the move, so it stays where it was: its copy at the "
                                   "destination lacks what arrived; other originals of this item already went, so "
                                   "what remains is partial and its copy may lack changes made during the move: keep both");
    // partial is true because top/a and top/sub/b were removed before top/sub had to stay.
    EXPECT_EQ(failure.detail, (Json{{"to", to + "/top"}, {"kept", "changed"}, {"partial", true}}));
    EXPECT_EQ(readFile(dir / "top/sub/new"), "arrived");
    EXPECT_FALSE(platform::statusOf(dir / "top/a").ok());
    EXPECT_FALSE(platform::statusOf(dir / "top/sub/b").ok());
    EXPECT_EQ(readFile(to + "/top/a"), "a");
    EXPECT_EQ(readFile(to + "/top/sub/b"), "b");
    EXPECT_FALSE(platform::statusOf(to + "/top/sub/new").ok());
}

TEST_F(MoveTest, ACancelAfterLandingKeepsBoth) {
    writeFile(dir / "a", "both");
    at(HandsMoveStep::landed, [&] { cancellation.cancel(); });
    Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "a", to + "/a", generation(), false); });
    // The code is original_kept, not cancelled: the copy is already on its name, so the caller has
    // to learn that both exist.
    EXPECT_EQ(failure.code, "original_kept");
    EXPECT_TRUE(failure.message.starts_with("Stopped after the copy was put on its name, before any original was removed"))
        << failure.message;
    EXPECT_EQ(failure.detail, (Json{{"to", to + "/a"}, {"kept", "stopped"}}));
    EXPECT_EQ(readFile(dir / "a"), "both");
    EXPECT_EQ(readFile(to + "/a"), "both");
    EXPECT_TRUE(workingFiles(to).empty());
}

TEST_F(MoveTest, ACancelWhileCopyingLeavesTheSourceAndNoStagingFolder) {
    mkdir((dir / "top").c_str(), 0755);
    writeFile(dir / "top/a", "a");
    writeFile(dir / "top/b", "b");
    handsCopySeam() = [&](const platform::CopyEvent& event) {
        // Cancels when a file's copy finishes, so something has already been written at the
        // destination that the move must clear away.
        if (event.kind == platform::CopyKind::file && event.stage == platform::CopyStage::finish) cancellation.cancel();
    };
    Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false); });
    EXPECT_EQ(failure.code, "cancelled");
    EXPECT_EQ(failure.message, "Stopped before the copy was whole; nothing was changed");
    EXPECT_EQ(sortedEntries(dir / "top"), (std::vector<std::string>{"a", "b"}));
    // Stricter than workingFiles: neither a staging folder nor a partly filled top may remain.
    EXPECT_TRUE(platform::folderEntries(to).value().empty());
}

TEST_F(MoveTest, AMoveCancelledAfterItsFirstItemReportsTheRestAsCancelled) {
    for (const char* name : {"a", "b", "c"}) writeFile(dir / name, name);
    // The cancel comes once a has been removed, so a counts as moved in full; b and c are then
    // reported without being moved.
    at(HandsMoveStep::removed, [&] { cancellation.cancel(); });
    Json files = {{"op", "move"}, {"from", {dir / "a", dir / "b", dir / "c"}}, {"toDir", to}};
    // A cancel between items does not throw: the answer lists what moved, and gives each remaining
    // item its own entry under failures.
    Json answer = handsFilesMove(files, generation(), clock);
    Json cancelled = {{"message", "cancelled"}, {"code", "cancelled"}};
    EXPECT_EQ(answer, (Json{{"moved", {{{"from", dir / "a"}, {"to", to + "/a"}}}},
                            {"failures",
                             {{{"path", dir / "b"}, {"message", "cancelled"}, {"code", "cancelled"}},
                              {{"path", dir / "c"}, {"message", "cancelled"}, {"code", "cancelled"}}}}}));
    EXPECT_EQ(readFile(dir / "b"), "b");
}

TEST_F(MoveTest, AMoveThatEndsPartWayNamesWhatAlreadyMoved) {
    writeFile(dir / "a", "a");
    writeFile(dir / "b", "b");
    int staged = 0;
    handsMoveSeam() = [&staged](HandsMoveStep step, const std::string&) {
        // Each item passes the staged step, so the count reaches 2 at b, after a has moved
        // completely. The throw stands in for an error in the middle of a list.
        if (step == HandsMoveStep::staged && ++staged == 2) throw std::runtime_error("The disk stopped answering");
    };
    Json files = {{"op", "move"}, {"from", {dir / "a", dir / "b"}}, {"toDir", to}};
    Failure failure = failureOf([&] { handsFilesMove(files, generation(), clock); });
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message, "The disk stopped answering; the move stopped there, after these items had already moved: " +
                                   dir / "a" + " to " + to + "/a");
    // The error is turned into a Failure that carries the finished moves, as the caller gets no
    // normal answer to read them from.
    EXPECT_EQ(failure.detail, (Json{{"moved", {{{"from", dir / "a"}, {"to", to + "/a"}}}}}));
    EXPECT_EQ(readFile(to + "/a"), "a");
    EXPECT_EQ(readFile(dir / "b"), "b");
    EXPECT_TRUE(workingFiles(to).empty());

    // With nothing moved yet, the error passes as it is.
    staged = 1;
    // With staged back at 1, staging b makes it 2 and throws again, this time before any item has
    // moved.
    files["from"] = {dir / "b"};
    EXPECT_THROW(handsFilesMove(files, generation(), clock), std::runtime_error);
}

TEST_F(MoveTest, TheSamePathInAnotherSpellingIsTheItemItself) {
    // The same word in two UTF-8 spellings: C3 A9 is one accented letter, while 65 CC 81 is a
    // plain e followed by a combining accent. The bytes differ, yet the move must treat both as
    // one item.
    std::string composed = dir / "caf\xC3\xA9";
    std::string decomposed = dir / "cafe\xCC\x81";
    writeFile(composed, "x");
    Failure failure = failureOf([&] { handsMoveNoClobber(composed, decomposed, generation()); });
    EXPECT_EQ(failure.code, "destination_exists");
    EXPECT_EQ(failure.message, "That item already has that name there; nothing was changed");
    // The folder still has one entry, with its original bytes: the refused move did not respell
    // the name.
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"caf\xC3\xA9"});
}

// Needs an unprivileged user, because root may unlink files in a folder that has no write
// permission.
TEST_F(MoveTest, ASourceThatCannotBeRemovedStaysAndTheCopyIsTheOnlyWholeOne) {
    vesk::test::openToEveryone(dir.path());
    vesk::test::openToEveryone(to);
    // The body reports through a number: 1 for the wrong code or message, 2 for the detail, 3 for
    // the source, 4 for the copy and 0 when all is as expected. -1 means that the privileges could
    // not be dropped.
    int answer = vesk::test::runUnprivileged([&] {
        mkdir((dir / "top").c_str(), 0755);
        mkdir((dir / "top/closed").c_str(), 0755);
        writeFile(dir / "top/a", "a");
        writeFile(dir / "top/closed/b", "b");
        chmod((dir / "top/closed").c_str(), 0555); // b cannot be unlinked
        Failure failure = failureOf([&] { handsMoveAcrossVolumes(dir / "top", to + "/top", generation(), false); });
        // Gives write permission back so that b and its folder can be deleted afterwards.
        chmod((dir / "top/closed").c_str(), 0755);
        std::string message = "Copied to the destination and checked, but " + dir / "top/closed/b" +
                              " could not be removed (Permission denied): it and its copy hold the same; other "
                              "originals of this item already went, so what is left where it was is partial, and the "
                              "copy at the destination is the only whole one";
        if (failure.code != "original_kept" || failure.message != message) return 1;
        if (failure.detail != Json{{"to", to + "/top"}, {"kept", "not_removable"}, {"partial", true}}) return 2;
        // top/a could go, as its own folder is writable; only b, in the closed folder, is held
        // back.
        if (platform::statusOf(dir / "top/a").ok() || readFile(dir / "top/closed/b") != "b") return 3;
        return readFile(to + "/top/closed/b") == "b" && readFile(to + "/top/a") == "a" ? 0 : 4;
    });
    ASSERT_NE(answer, -1) << "could not drop privileges";
    EXPECT_EQ(answer, 0);
}

TEST_F(MoveTest, AVolumeIsNeverCopiedIntoItself) {
    auto rootDevice = platform::statusOf("/", platform::FollowLinks::yes)->device;
    // The refusal applies when the destination lies on the volume being copied. With the temporary
    // folder on another device, "/" would be a different volume and the case would not arise.
    if (status(dir.path()).device != rootDevice) GTEST_SKIP() << "the temporary folder is not on the root volume";
    Failure failure = failureOf([&] { handsMoveAcrossVolumes("/", dir / "root", generation(), true); });
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message, "A whole volume cannot be copied into itself; choose a folder on another volume");
    // The refusal comes before anything is created at the destination.
    EXPECT_TRUE(sortedEntries(dir.path()).empty());
}

// Feeds notes straight into HandsKept, without a move, and checks which one decides the message
// and the kind when there are several.
TEST(HandsKeptTest, TheFinalMessageSaysWhatIsLeftWhere) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> notes; // kind, words
        bool partial;
        std::string message;
        std::string kind;
    } cases[] = {
        {{},
         false,
         "Copied to the destination and checked, but the original could not be removed: it and its copy hold the same",
         "not_removable"},
        {{{"not_removable", "N"}},
         true,
         "N; other originals of this item already went, so what is left where it was is partial, and the copy at the "
         "destination is the only whole one",
         "not_removable"},
        {{{"not_removable", "N"}, {"unhidden", "U"}},
         true,
         "U; other originals of this item already went, so what is left where it was is partial, and the copy at the "
         "destination holds all of it",
         "unhidden"},
        {{{"unchecked", "C"}, {"changed", "X: keep both"}},
         true,
         "X: keep both; other originals of this item already went, so what remains is partial and its copy may lack "
         "changes made during the move",
         "changed"},
        {{{"unchecked", "C"}, {"differs", "D"}}, false, "D", "differs"},
    };
    for (const auto& test : cases) {
        HandsKept kept;
        // The notes are given in the order listed. In the cases with two, the second decides:
        // unhidden over not_removable, and changed or differs over unchecked.
        for (const auto& [kind, words] : test.notes) kept.note(kind, words, "/p");
        Failure failure = kept.failure("/to", test.partial);
        EXPECT_EQ(failure.code, "original_kept");
        EXPECT_EQ(failure.message, test.message);
        Json detail = {{"to", "/to"}, {"kept", test.kind}};
        // The key is added only for a partial removal, so the comparison also fails if failure()
        // writes "partial": false.
        if (test.partial) detail["partial"] = true;
        EXPECT_EQ(failure.detail, detail);
    }
}

} // namespace

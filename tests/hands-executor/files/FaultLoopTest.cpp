// Every writing file verb against a disk that fails: for each call the layer can
// fail, the first, second, ... Nth such call fails in turn, until a run no longer
// meets the fault. Whatever the step, the verb answers a failure in its own words
// (or, when the fault did not matter, a success that is true), the user's data is
// whole where the answer says it is, and the next run's sweep leaves no working
// file behind. Each case runs on the disk and on the shared-memory tmpfs.

#include "tests/hands-executor/files/FileEngineFixture.h"

#include "hands-executor/files/MakeFolder.h"
#include "hands-executor/files/MoveVerbs.h"
#include "hands-executor/files/WriteText.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/TrashAction.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/SysResult.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace hands::test {
namespace {

using platform::FsCall;
using platform::Json;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

struct Fault {
    FsCall call;
    int error;
};

const Fault faults[] = {
    {FsCall::write, ENOSPC},
    {FsCall::write, EIO},
    {FsCall::sync, EIO},
    {FsCall::sync, EDQUOT},
    {FsCall::rename, EIO},
    {FsCall::rename, EACCES},
    {FsCall::copyRange, EIO},
    {FsCall::copyRange, ENOSPC},
    {FsCall::setAttribute, ENOSPC},
    {FsCall::setAccessControl, EACCES},
    {FsCall::remove, EACCES},
    {FsCall::makeFolder, EDQUOT},
};

const char* callName(FsCall call) {
    switch (call) {
    case FsCall::write: return "write";
    case FsCall::sync: return "sync";
    case FsCall::rename: return "rename";
    case FsCall::copyRange: return "copy_file_range";
    case FsCall::setAttribute: return "setxattr";
    case FsCall::setAccessControl: return "acl set";
    case FsCall::remove: return "unlink";
    case FsCall::makeFolder: return "mkdir";
    }
    return "?";
}

bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// The engine's working names start so; the user's never do in these cases.
std::vector<std::string> workingNames(const std::string& folder) {
    std::vector<std::string> found;
    if (!exists(folder)) return found;
    for (const auto& name : sortedEntries(folder))
        if (name.starts_with(".vesk")) found.push_back(name);
    return found;
}

// How many regular files under the folders hold exactly `bytes`.
std::size_t filesHolding(const std::vector<std::string>& folders, const std::string& bytes) {
    std::size_t count = 0;
    for (const auto& folder : folders) {
        if (!exists(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && !entry.is_symlink() && readFile(entry.path()) == bytes) ++count;
    }
    return count;
}

// What one run gave: the answer, or the failure it threw.
struct Outcome {
    std::optional<Json> answer;
    std::optional<Failure> failure;
};

class FaultLoop : public FileEngineFixture {
protected:
    void SetUp() override {
        FileEngineFixture::SetUp();
        if (vesk::test::haveSharedMemory()) shm.emplace(vesk::test::sharedMemoryFolder);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        FileEngineFixture::TearDown();
    }

    HandsGeneration generation() { return HandsGeneration{cancellation(), cancellation().current()}; }

    // The folders a case runs in: one on disk, one on tmpfs where there is one.
    std::vector<std::string> volumes() {
        std::vector<std::string> found = {dir.path()};
        if (shm) found.push_back(shm->path());
        return found;
    }

    // Runs `body` with the Nth `fault.call` failing, for N = 1, 2, ... until a run
    // meets no fault; before each run `prepare` makes a fresh case folder and
    // after it `check` judges the outcome. Then the sweeps run as the next run's
    // would and the folders named by `swept` must hold no working name.
    void loop(const std::string& caseFolder, const std::function<void()>& prepare, const std::function<Json()>& body,
              const std::function<void(const Outcome&)>& check, const std::vector<std::string>& swept,
              const std::function<void(const Outcome&)>& afterSweep = nullptr,
              const std::set<FsCall>& tolerated = {FsCall::rename, FsCall::remove}) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(callName(fault.call)) + " fails with " + platform::errorName(fault.error));
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE("call " + std::to_string(nth));
                std::filesystem::remove_all(caseFolder);
                for (const auto& folder : swept) std::filesystem::remove_all(folder);
                ASSERT_EQ(mkdir(caseFolder.c_str(), 0755), 0);
                prepare();
                platform::failFsCall(fault.call, nth, fault.error);
                Outcome outcome;
                try {
                    outcome.answer = body();
                } catch (const Failure& failure) {
                    outcome.failure = failure;
                }
                bool met = !platform::fsFaultPending();
                platform::clearFsFaults();
                if (!met) {
                    EXPECT_TRUE(outcome.answer) << "failed with no fault met: " << outcome.failure->message;
                    if (outcome.answer) check(outcome);
                    break;
                }
                if (outcome.failure) {
                    EXPECT_TRUE(outcome.failure->code == "action_failed" || outcome.failure->code == "destination_exists")
                        << outcome.failure->code;
                    EXPECT_NE(outcome.failure->message.find(platform::errorText(fault.error)), std::string::npos)
                        << outcome.failure->message;
                }
                // A failed write, flush, copy or folder reaches the answer; only the
                // tidying calls (a working name removed or renamed away) and records
                // kept only to help a later sweep may fail unseen.
                if (!tolerated.contains(fault.call)) {
                    bool plain =
                        outcome.answer && (!outcome.answer->contains("failures") || (*outcome.answer)["failures"].empty());
                    EXPECT_FALSE(plain) << "the verb answered success over a failed " << callName(fault.call);
                }
                // Verbs of many items answer an item's failure in "failures".
                if (outcome.answer && outcome.answer->contains("failures")) {
                    for (const auto& failed : (*outcome.answer)["failures"]) {
                        EXPECT_NE(failed.value("message", "").find(platform::errorText(fault.error)), std::string::npos)
                            << failed.dump();
                    }
                }
                check(outcome);
                for (const auto& folder : swept) {
                    if (!exists(folder)) continue;
                    handsSweepStaging(folder, generation());
                    handsSweepIntents(folder);
                    EXPECT_EQ(workingNames(folder), std::vector<std::string>{}) << folder;
                }
                if (afterSweep) afterSweep(outcome);
                ASSERT_LT(nth, 400) << "the loop never ran out of calls";
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }

    std::optional<TempDir> shm;
};

TEST_F(FaultLoop, WriteTextCreatesTheWholeFileOrNone) {
    for (const auto& volume : volumes()) {
        SCOPED_TRACE(volume);
        std::string folder = volume + "/case";
        std::string path = folder + "/new.txt";
        std::string text(200000, 'n');
        loop(
            folder, [] {},
            [&] {
                return handsFilesWriteText({{"op", "write_text"}, {"path", path}, {"text", text}}, generation(), clock);
            },
            [&](const Outcome& outcome) {
                if (outcome.answer) {
                    EXPECT_TRUE(readFile(path) == text) << "the created file is not whole";
                } else {
                    EXPECT_FALSE(exists(path)) << "a failed create left a file";
                }
            },
            {folder});
    }
}

TEST_F(FaultLoop, WriteTextReplacesOrKeepsThePrevious) {
    for (const auto& volume : volumes()) {
        SCOPED_TRACE(volume);
        // The replaced file goes to the trash of its own volume.
        std::string home = volume + "/home";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        std::string folder = volume + "/case";
        std::string path = folder + "/notes.txt";
        std::string text(150000, 'r');
        loop(
            folder, [&] { writeFile(path, "previous"); },
            [&] {
                return handsFilesWriteText({{"op", "write_text"}, {"path", path}, {"text", text}, {"replace", true}},
                                           generation(), clock);
            },
            [&](const Outcome& outcome) {
                // A failure after the new file landed says so, and where the previous one waits.
                bool landed = outcome.answer || outcome.failure->message.starts_with("New file is at " + path + ", but");
                std::string found = readFile(path);
                EXPECT_TRUE(found == (landed ? text : "previous"))
                    << (outcome.answer ? std::string("replaced") : outcome.failure->message) << ", but holds " << found.size()
                    << " bytes: " << found.substr(0, 20);
            },
            {folder, home},
            [&](const Outcome&) {
                // Once the sweep has settled the replacement, the previous text is still somewhere: held or in the trash.
                EXPECT_EQ(filesHolding({folder, home}, "previous"), 1u) << "the previous file was lost or doubled";
            });
    }
}

TEST_F(FaultLoop, MakeFolderMakesItOrSaysWhy) {
    for (const auto& volume : volumes()) {
        SCOPED_TRACE(volume);
        std::string folder = volume + "/case";
        std::string made = folder + "/a/b/c";
        loop(
            folder, [] {},
            [&] {
                return handsFilesMakeFolder({{"op", "make_folder"}, {"path", made}});
            },
            [&](const Outcome& outcome) {
                if (outcome.answer) {
                    EXPECT_TRUE(std::filesystem::is_directory(made));
                }
            },
            {folder});
    }
}

// A small tree with an attribute, so that copies write data, attributes and folders.
// A file with holes before, between and after its data.
constexpr std::int64_t holesSize = 1 << 20;
const std::vector<vesk::test::Extent> holesData = {{128 << 10, 64 << 10}, {512 << 10, 64 << 10}};

void makeTree(const std::string& top) {
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/sub").c_str(), 0755), 0);
    writeFile(top + "/a", std::string(70000, 'a'));
    writeFile(top + "/sub/b", "bee");
    ASSERT_TRUE(vesk::test::writeSparseFile(top + "/holes", holesSize, holesData));
    (void)platform::writeAttribute(top + "/a", "tag", "kept"); // where the volume keeps attributes
}

void expectTree(const std::string& top) {
    EXPECT_TRUE(readFile(top + "/a") == std::string(70000, 'a')) << top << "/a is not whole";
    EXPECT_EQ(readFile(top + "/sub/b"), "bee") << top;
    EXPECT_TRUE(readFile(top + "/holes") == vesk::test::sparseBytes(holesSize, holesData)) << top << "/holes is not whole";
}

// Where a move's one item is whole by its answer: moved (or its source could not
// all be removed, "original_kept", so only the copy is whole) or left where it was.
// A failed item comes in the answer's "failures", with the system's reason.
enum class MoveOutcome { left, moved, copyKept };

MoveOutcome moveOutcome(const Outcome& outcome) {
    if (!outcome.answer) return MoveOutcome::left;
    const Json& failures = (*outcome.answer)["failures"];
    if (failures.empty()) {
        EXPECT_EQ((*outcome.answer)["moved"].size(), 1u) << outcome.answer->dump();
        return MoveOutcome::moved;
    }
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE((*outcome.answer)["moved"].empty()) << outcome.answer->dump();
    return failures[0].value("code", "") == "original_kept" ? MoveOutcome::copyKept : MoveOutcome::left;
}

TEST_F(FaultLoop, RenameKeepsTheItemUnderOneName) {
    for (bool exclusive : {true, false}) {
        renamesExclusively(exclusive);
        for (const auto& volume : volumes()) {
            SCOPED_TRACE(volume + (exclusive ? " renaming exclusively" : " through a reservation"));
            std::string folder = volume + "/case";
            loop(
                folder, [&] { makeTree(folder + "/top"); },
                [&] {
                    return handsFilesRename({{"op", "rename"}, {"path", folder + "/top"}, {"name", "renamed"}}, generation(),
                                            clock);
                },
                [&](const Outcome& outcome) {
                    expectTree(folder + (outcome.answer ? "/renamed" : "/top"));
                    EXPECT_FALSE(exists(folder + (outcome.answer ? "/top" : "/renamed")));
                },
                {folder});
        }
    }
}

TEST_F(FaultLoop, MoveOnOneVolumeKeepsTheItemUnderOneName) {
    for (const auto& volume : volumes()) {
        SCOPED_TRACE(volume);
        std::string folder = volume + "/case";
        loop(
            folder,
            [&] {
                makeTree(folder + "/top");
                ASSERT_EQ(mkdir((folder + "/into").c_str(), 0755), 0);
            },
            [&] {
                return handsFilesMove({{"op", "move"}, {"from", {folder + "/top"}}, {"toDir", folder + "/into"}}, generation(),
                                      clock);
            },
            [&](const Outcome& outcome) {
                bool moved = moveOutcome(outcome) == MoveOutcome::moved;
                expectTree(moved ? folder + "/into/top" : folder + "/top");
                EXPECT_FALSE(exists(moved ? folder + "/top" : folder + "/into/top"));
            },
            {folder, folder + "/into"});
    }
}

// The copy and the removal of the source both run here: a copy that fails must
// leave the source whole and no partial copy at the destination's name.
TEST_F(FaultLoop, MoveAcrossVolumesCopiesWhollyOrLeavesTheSource) {
    if (!shm) GTEST_SKIP() << "skipped: no writable tmpfs at /dev/shm, so nothing crosses volumes";
    std::string disk = dir / "disk";
    std::string other = shm->path() + "/other";
    for (const auto& [from, to] : {std::pair{disk, other}, std::pair{other, disk}}) {
        SCOPED_TRACE(from + " to " + to);
        loop(
            from,
            [&] {
                std::filesystem::remove_all(to);
                ASSERT_EQ(mkdir(to.c_str(), 0755), 0);
                makeTree(from + "/top");
            },
            [&] {
                return handsFilesMove({{"op", "move"}, {"from", {from + "/top"}}, {"toDir", to}}, generation(), clock);
            },
            [&](const Outcome& outcome) {
                MoveOutcome result = moveOutcome(outcome);
                if (result != MoveOutcome::left) {
                    expectTree(to + "/top");
                    if (result == MoveOutcome::moved) {
                        EXPECT_FALSE(exists(from + "/top"));
                    }
                } else {
                    // The source may have lost nothing; a copy stays only when the answer says why.
                    expectTree(from + "/top");
                    EXPECT_FALSE(exists(to + "/top"));
                }
            },
            {from, to}, nullptr,
            // The record that the copy landed only tells a later sweep more.
            {FsCall::rename, FsCall::remove, FsCall::write});
    }
}

TEST_F(FaultLoop, TrashMovesTheItemOrLeavesIt) {
    for (const auto& volume : volumes()) {
        SCOPED_TRACE(volume);
        std::string home = volume + "/home";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        std::string folder = volume + "/case";
        std::string item = folder + "/top";
        loop(
            folder, [&] { makeTree(item); },
            [&] {
                Json action = {{"type", "trash"}, {"paths", {item}}};
                return trashAction(
                    action, cancellation(), cancellation().current(), [] {}, clock);
            },
            [&](const Outcome& outcome) {
                ASSERT_TRUE(outcome.answer) << "the trash answers per item";
                const Json& trashed = (*outcome.answer)["trashed"];
                if (trashed.empty()) {
                    expectTree(item);
                    ASSERT_EQ((*outcome.answer)["failures"].size(), 1u);
                    return;
                }
                EXPECT_FALSE(exists(item));
                std::string files = home + "/Trash/files";
                std::vector<std::string> names = sortedEntries(files);
                ASSERT_EQ(names.size(), 1u);
                expectTree(files + "/" + names[0]);
                EXPECT_EQ(sortedEntries(home + "/Trash/info"), std::vector<std::string>{names[0] + ".trashinfo"});
            },
            {folder, home});
    }
}

} // namespace
} // namespace hands::test

// A reservation rename killed at every step boundary: the next run's sweep must
// leave the item whole at exactly one of its two names, lose or overwrite nothing
// of the user's, and leave no working file that no running operation holds.
#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include "tests/hands-executor/files/FileEngineFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SharedMemory.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::sortedEntries;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

enum class Item { file, emptyFile, folder, emptyFolder, symbolicLink };

// The result opens the generated test names, so each kind needs its own string of letters. The
// return after the switch is reached just for a value outside the enum.
const char* itemName(Item item) {
    switch (item) {
    case Item::file: return "File";
    case Item::emptyFile: return "EmptyFile";
    case Item::folder: return "Folder";
    case Item::emptyFolder: return "EmptyFolder";
    case Item::symbolicLink: return "SymbolicLink";
    }
    return "";
}

// The path must be free, since mkdir and symlink do not replace what is there. The contents
// written here are repeated as literals in expectWhole, so the two change together.
void makeItem(Item item, const std::string& path) {
    switch (item) {
    case Item::file: writeFile(path, "precious bytes"); break;
    case Item::emptyFile: writeFile(path, ""); break;
    case Item::folder:
        mkdir(path.c_str(), 0755);
        writeFile(path + "/inside", "inner bytes");
        break;
    case Item::emptyFolder: mkdir(path.c_str(), 0755); break;
    // The target does not exist, so a status call that followed the link would find nothing.
    case Item::symbolicLink: symlink("link target text", path.c_str()); break;
    }
}

// The item is whole: same kind, same inode, same content.
void expectWhole(Item item, const std::string& path, const platform::FileStatus& original) {
    auto now = platform::statusOf(path);
    // ASSERT leaves this function alone, before `now` is dereferenced; the calling test carries on
    // with its later checks.
    ASSERT_TRUE(now.ok()) << path;
    EXPECT_EQ(now->kind(), original.kind());
    // A rename keeps the inode, while a copy with the same bytes would have another one.
    EXPECT_EQ(now->inode, original.inode);
    switch (item) {
    case Item::file: EXPECT_EQ(readFile(path), "precious bytes"); break;
    case Item::emptyFile: EXPECT_EQ(now->size, 0); break;
    case Item::folder:
        EXPECT_EQ(sortedEntries(path), std::vector<std::string>{"inside"});
        EXPECT_EQ(readFile(path + "/inside"), "inner bytes");
        break;
    case Item::emptyFolder: EXPECT_TRUE(sortedEntries(path).empty()); break;
    case Item::symbolicLink: {
        char target[64] = {};
        // readlink writes no terminating null, so the zeroed array and the byte held back supply
        // it for the string comparison. "link target text" is 16 characters long.
        EXPECT_EQ(readlink(path.c_str(), target, sizeof target - 1), 16);
        EXPECT_STREQ(target, "link target text");
        break;
    }
    }
}

// The sweep runs in a process of its own, as a later run would. The returned lines keep the
// closing "swept", so a sweep that removed nothing gives just {"swept"}.
std::vector<std::string> sweepAsNextRun(const std::string& folder) {
    ChildProcess sweep(programPath("hands_files_crash_helper"), {"sweep", folder});
    auto lines = sweep.readAllLines(60);
    EXPECT_EQ(sweep.wait(60), 0) << sweep.stderrText();
    // The test for emptiness comes first because back() on an empty vector is undefined.
    EXPECT_FALSE(lines.empty() || lines.back() != "swept") << sweep.stderrText();
    return lines;
}

// Runs a reservation rename in a child that pauses at `step`.
std::unique_ptr<ChildProcess> pausedAt(const std::string& source, const std::string& destination, const std::string& step) {
    auto child = std::make_unique<ChildProcess>(programPath("hands_files_crash_helper"),
                                                std::vector<std::string>{"reserve", source, destination, step});
    // Waiting for this line puts the child at the step before the caller acts; without it a kill
    // could land at an earlier point.
    auto line = child->readLine(60);
    EXPECT_EQ(line, "paused " + step) << child->stderrText();
    return child;
}

// SIGKILL cannot be caught, so the child runs no destructors or exit handlers and the folder stays
// as the step left it. Waiting for its end matters too: a record still held by a live process
// would survive the sweep that follows.
void killNow(ChildProcess& child) {
    child.kill(SIGKILL);
    // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
    EXPECT_EQ(child.wait(60), 128 + SIGKILL);
}

bool holdsWorkingFiles(const std::string& folder) {
    for (const auto& name : sortedEntries(folder))
        if (name.starts_with(".vesk-")) return true;
    return false;
}

// These must be spelled as the helper's stepName gives them, because pausedAt compares the
// announced step with this text. The test below also picks out "renamed" and "ended" by their
// spelling.
const char* steps[] = {"record-created", "record-written", "placeholder-made", "renamed", "ended"};

// Where the folders lie: the disk's temporary folder, and the shared-memory tmpfs,
// each with its own way of keeping birth times.
const char* volumes[] = {"", "/dev/shm"};

// The parameters are the item, the step, whether both names share a folder, and the volume.
// Combine below and the indexes in caseName rely on this order.
class CrashTest : public ::testing::TestWithParam<std::tuple<Item, const char*, bool, const char*>> {};

TEST_P(CrashTest, NextRunsSweepLeavesTheItemWholeAtExactlyOneName) {
    auto [item, step, sameFolder, volume] = GetParam();
    if (*volume && !vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm here";
    TempDir root(volume);
    std::string from = root / "from";
    std::string to = sameFolder ? from : root / "to";
    mkdir(from.c_str(), 0755);
    // With one shared folder this call finds it already made, and its result is ignored.
    mkdir(to.c_str(), 0755);
    writeFile(to + "/bystander", "keep me");
    makeItem(item, from + "/item");
    // Taken before the child starts, so that the inode compared later is the one from before the
    // rename.
    auto original = platform::statusOf(from + "/item").value();

    auto child = pausedAt(from + "/item", to + "/moved", step);
    killNow(*child);
    sweepAsNextRun(to);

    bool atSource = platform::statusOf(from + "/item").ok();
    bool atDestination = platform::statusOf(to + "/moved").ok();
    // Comparing the two flags for inequality fails both when the item is lost and when it appears
    // under both names.
    EXPECT_NE(atSource, atDestination) << "the item must be at exactly one of its names";
    // The rename is the turning point: a kill at any of the three earlier steps must leave the
    // item at its source, and a kill at "renamed" or "ended" at its destination.
    bool renamed = std::string(step) == "renamed" || std::string(step) == "ended";
    EXPECT_EQ(atDestination, renamed);
    // The + binds tighter than the conditional, so this chooses between two complete paths.
    expectWhole(item, renamed ? to + "/moved" : from + "/item", original);
    EXPECT_EQ(readFile(to + "/bystander"), "keep me");
    EXPECT_FALSE(holdsWorkingFiles(from));
    EXPECT_FALSE(holdsWorkingFiles(to));
    // In a shared folder, a kill at "record-written" should leave bystander and item, and one at
    // "renamed" bystander and moved. With two folders the item counts towards `to` only once
    // renamed, and `from` is checked separately.
    std::vector<std::string> expected = {"bystander", renamed ? "moved" : "item"};
    if (!sameFolder) {
        expected = {"bystander"};
        if (renamed) expected.push_back("moved");
        EXPECT_EQ(sortedEntries(from), renamed ? std::vector<std::string>{} : std::vector<std::string>{"item"});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedEntries(to), expected);
}

// GoogleTest wants unique names of letters, digits and underscores, so the dashes are dropped. A
// file killed at "record-created" in one folder on /dev/shm becomes
// "FilerecordcreatedInItsFolderInMemory".
std::string caseName(const ::testing::TestParamInfo<CrashTest::ParamType>& info) {
    std::string name = itemName(std::get<0>(info.param));
    for (const char* c = std::get<1>(info.param); *c; ++c)
        if (*c != '-') name += *c;
    name += std::get<2>(info.param) ? "InItsFolder" : "ToAnotherFolder";
    return name + (std::string(std::get<3>(info.param)).empty() ? "OnDisk" : "InMemory");
}

// Five items, five steps, two folder layouts and two volumes make 100 cases.
INSTANTIATE_TEST_SUITE_P(EveryStep, CrashTest,
                         ::testing::Combine(::testing::Values(Item::file, Item::emptyFile, Item::folder, Item::emptyFolder,
                                                              Item::symbolicLink),
                                            ::testing::ValuesIn(steps), ::testing::Bool(), ::testing::ValuesIn(volumes)),
                         caseName);

// The same folder is swept twice, first while the child is paused and then after its death, so the
// only difference between the two results is whether the record's holder lives.
TEST(CrashTestLive, ARecordAnotherLiveProcessHoldsSurvivesTheSweep) {
    TempDir root;
    writeFile(root / "item", "precious bytes");
    auto original = platform::statusOf(root / "item").value();
    auto child = pausedAt(root / "item", root / "moved", "placeholder-made");

    auto before = sortedEntries(root.path());
    ASSERT_EQ(before.size(), 3u); // the item, the placeholder and the record
    auto removed = sweepAsNextRun(root.path());
    EXPECT_EQ(removed, std::vector<std::string>{"swept"});
    EXPECT_EQ(sortedEntries(root.path()), before);

    killNow(*child);
    removed = sweepAsNextRun(root.path());
    // The / binds before the +, giving "removed " and then the full path. The record goes as well,
    // as the next check shows, but is not announced.
    EXPECT_EQ(removed, (std::vector<std::string>{"removed " + root / "moved", "swept"}));
    EXPECT_EQ(sortedEntries(root.path()), std::vector<std::string>{"item"});
    expectWhole(Item::file, root / "item", original);
}

using CrashTestNextReservation = hands::test::FileEngineFixture;

// The kill leaves the dead placeholder occupying the wanted name. The reservation must clear it
// and succeed, where a user's file of that name would have to be kept.
TEST_F(CrashTestNextReservation, ClearsADeadPlaceholderAtItsName) {
    writeFile(dir / "item", "first");
    auto child = pausedAt(dir / "item", dir / "moved", "placeholder-made");
    killNow(*child);

    // Without a sweep, the next reservation of the name recognises the placeholder by its date.
    renamesExclusively(false);
    writeFile(dir / "second", "second");
    EXPECT_TRUE(handsRenameReserving(dir / "second", dir / "moved"));
    EXPECT_EQ(handsCleared(), std::vector<std::string>{dir / "moved"});
    EXPECT_EQ(readFile(dir / "moved"), "second");
    // The dead run had not reached its rename, so its own item must still be at the source,
    // untouched by the second one taking the name.
    EXPECT_EQ(readFile(dir / "item"), "first");
}

} // namespace

// The freedesktop.org trash: where an item goes, what its info file says, and
// that names never collide.
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/Trash.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

// Points the data folder at a temporary home, so that the trash under test is not the real one of
// whoever runs it. The variables hold for the whole process and are not put back.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        // The info file gives the deletion date as local time; a fixed zone makes the expected
        // text the same on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    std::string trash() const { return home / "data/Trash"; }

    // Both folders are made in the same default place, so an item from `work` goes to the home
    // trash rather than to a trash of another volume.
    TempDir home;
    TempDir work;
};

TEST_F(TrashTest, AnItemGoesToTheHomeTrashWithAnInfoFileNamingItsPlace) {
    std::string path = work / "a report 100%.txt";
    writeFile(path, "words");
    // The fraction of a second is dropped: 1700000000.25 is recorded as 2023-11-14T22:13:20.
    auto answer = platform::moveToTrash(path, 1700000000.25);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(*answer.trashPath, trash() + "/files/a report 100%.txt");
    EXPECT_EQ(readFile(*answer.trashPath), "words");
    EXPECT_FALSE(platform::statusOf(path).ok());
    // The trashed item and its info file keep the name as it is. Just the Path line is
    // percent-encoded, with a space as %20 and "%" as %25, while slashes stay.
    EXPECT_EQ(readFile(trash() + "/info/a report 100%.txt.trashinfo"),
              "[Trash Info]\nPath=" + work.path() + "/a%20report%20100%25.txt\nDeletionDate=2023-11-14T22:13:20\n");
    EXPECT_EQ(platform::statusOf(trash())->mode & 07777, 0700u);
}

TEST_F(TrashTest, ItemsOfOneNameGetNamesOfTheirOwn) {
    std::vector<std::string> places;
    for (const char* name : {"notes.txt", "notes.txt", "notes.txt", ".profile", ".profile"}) {
        // Written anew in each round, since the move before took the earlier file of that name
        // away.
        writeFile(work / name, name);
        auto answer = platform::moveToTrash(work / name, 0);
        ASSERT_TRUE(answer.ok()) << answer.message;
        places.push_back(platform::lastComponent(*answer.trashPath));
    }
    // The number goes before the extension, counting from 2. A leading dot starts no extension, so
    // ".profile" becomes ".profile 2" and not " 2.profile".
    EXPECT_EQ(places, (std::vector<std::string>{"notes.txt", "notes 2.txt", "notes 3.txt", ".profile", ".profile 2"}));
    for (const auto& place : places) EXPECT_TRUE(platform::statusOf(trash() + "/info/" + place + ".trashinfo").ok());
}

TEST_F(TrashTest, ALongNameIsShortenedSoItsInfoFileFits) {
    std::string name(240, 'n');
    name += "é.txt"; // 247 bytes: the info file's name would pass 255
    writeFile(work / name, "x");
    auto answer = platform::moveToTrash(work / name, 0);
    ASSERT_TRUE(answer.ok()) << answer.message;
    std::string kept = platform::lastComponent(*answer.trashPath);
    // The 10 is the length of ".trashinfo": a kept name of at most 245 bytes leaves the info
    // file's name within the limit of 255.
    EXPECT_LE(kept.size() + 10, 255u);
    EXPECT_TRUE(platform::statusOf(trash() + "/info/" + kept + ".trashinfo").ok());
}

TEST_F(TrashTest, ALinkGoesItselfAndWhatItNamesStays) {
    writeFile(work / "target", "stays");
    symlink((work / "target").c_str(), (work / "link").c_str());
    auto answer = platform::moveToTrash(work / "link", 0);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_TRUE(platform::statusOf(*answer.trashPath)->isSymbolicLink());
    EXPECT_EQ(readFile(work / "target"), "stays");
}

TEST_F(TrashTest, WhatCannotGoSaysWhyAndLeavesNoInfoFile) {
    EXPECT_EQ(platform::moveToTrash(work / "absent", 0).message, "No such file or directory");
    writeFile(work / "item", "x");
    // This move succeeds. It creates the trash that the next two calls try to move, and leaves the
    // single info file expected at the end.
    platform::moveToTrash(work / "item", 0);
    // The trash itself, and folders that hold it, stay where they are.
    EXPECT_FALSE(platform::moveToTrash(trash(), 0).ok());
    EXPECT_FALSE(platform::moveToTrash(home / "data", 0).ok());
    EXPECT_TRUE(platform::statusOf(trash() + "/files/item").ok());
    auto infos = platform::folderEntries(trash() + "/info");
    // Exactly one entry: neither the absent item nor the two refused folders may have left an info
    // file behind.
    EXPECT_EQ(infos.value(), std::vector<std::string>{"item.trashinfo"});
}

TEST_F(TrashTest, AnItemTheUserMayNotMoveStaysAndSaysWhy) {
    // The code under test runs as another user, who has to reach both folders and create the trash
    // in the home.
    vesk::test::openToEveryone(home.path());
    vesk::test::openToEveryone(work.path());
    mkdir((work / "locked").c_str(), 0755);
    writeFile(work / "locked/item", "x");
    // Taking an entry out of a folder needs write permission on that folder, so this blocks the
    // move whatever the item's own mode is.
    chmod((work / "locked").c_str(), 0555);
    int answer = vesk::test::runUnprivileged([&] {
        auto trashed = platform::moveToTrash(work / "locked/item", 0);
        if (trashed.ok()) return 1;
        if (trashed.message != "Permission denied") return 2;
        // The info folder must exist and be empty. A folder that cannot be listed counts as a
        // failure too, so "nothing left behind" is not concluded from a missing trash.
        auto infos = platform::folderEntries(trash() + "/info");
        return infos.ok() && infos->empty() ? 0 : 3;
    });
    chmod((work / "locked").c_str(), 0755);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readFile(work / "locked/item"), "x");
}

// However many items of one name the trash holds, finding a free number looks at
// a few dozen names, never at every one of them.
TEST(TrashFreeName, ManyItemsOfOneNameCostAFewDozenLooks) {
    struct Case {
        int taken; // names 1 to `taken` are held
        int looksAtMost;
    } cases[] = {{0, 1}, {1, 3}, {2, 4}, {1'000, 25}, {100'000, 40}};
    for (const auto& c : cases) {
        int looks = 0;
        // The callback says whether number n is free. Trying numbers one by one would take 100,001
        // looks in the last case, where 40 are allowed.
        const int number = platform::freeTrashNumber([&](int n) {
            ++looks;
            return n > c.taken;
        });
        EXPECT_EQ(number, c.taken + 1) << c.taken;
        EXPECT_LE(looks, c.looksAtMost) << c.taken;
    }
    // A free number inside the run serves as well as one past it.
    const int number = platform::freeTrashNumber([](int n) { return n == 5'000 || n > 100'000; });
    EXPECT_TRUE(number == 5'000 || number == 100'001) << number;
    // With every number held the search ends, still after a few dozen looks.
    int looks = 0;
    // Zero stands for "none free"; it cannot be mistaken for an answer, as the numbers start at 1.
    EXPECT_EQ(platform::freeTrashNumber([&](int) { return ++looks, false; }), 0);
    EXPECT_LE(looks, 40);
}

TEST_F(TrashTest, ARestorePlaceOtherThanTheItemsOwnIsRecorded) {
    writeFile(work / "held", "previous");
    // The third argument changes just the recorded path. The item keeps its own name in the trash,
    // so the info file is still called after "held".
    auto answer = platform::moveToTrash(work / "held", 0, work / "notes.txt");
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_NE(readFile(trash() + "/info/held.trashinfo").find("\nPath=" + work.path() + "/notes.txt\n"), std::string::npos);
}

TEST_F(TrashTest, AnItemOnAnotherVolumeGoesToThatVolumesOwnTrash) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm here";
    TempDir memory(vesk::test::sharedMemoryFolder);
    writeFile(memory / "item", "x");
    auto answer = platform::moveToTrash(memory / "item", 0);
    ASSERT_TRUE(answer.ok()) << answer.message;
    std::string can = std::string(vesk::test::sharedMemoryFolder) + "/.Trash-" + std::to_string(getuid());
    // Checks the folder but not the item's name: this trash outlives the test, and an earlier
    // "item" in it would give this one a number.
    EXPECT_EQ(platform::parentPath(*answer.trashPath), can + "/files");
    std::string info = can + "/info/" + platform::lastComponent(*answer.trashPath) + ".trashinfo";
    // The volume's trash records the path from the volume's top folder.
    std::string relative = memory.path().substr(std::string(vesk::test::sharedMemoryFolder).size() + 1) + "/item";
    // The volume's top and one slash are cut off, which leaves the temporary folder's name
    // followed by "/item". Such a path stays right if the volume is mounted elsewhere.
    EXPECT_NE(readFile(info).find("\nPath=" + relative + "\n"), std::string::npos) << readFile(info);
    EXPECT_EQ(platform::statusOf(can)->mode & 07777, 0700u);
    // The volume's trash lies outside the temporary folder, so the item and its info file have to
    // be removed by hand.
    EXPECT_EQ(platform::removeFile(*answer.trashPath), 0);
    EXPECT_EQ(platform::removeFile(info), 0);
}

} // namespace

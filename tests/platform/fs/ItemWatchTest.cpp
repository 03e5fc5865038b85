/*
 * Changes real files and folders and asks their watches at once, without waiting, whether anything
 * happened. A call to changed() reports what came since the last question and uses it up; end()
 * asks one last time and finishes the watch. Watches are made either on their own or in a
 * WatchGroup, and both kinds must hear the same changes. Several tests hold more than one watch of
 * an item, because ending or asking one must not take anything from another.
 */
#include "platform/fs/ItemWatch.h"

#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

void append(const std::string& path, const std::string& bytes) {
    // Without O_CREAT, so a missing file fails here instead of being made. The assertions below
    // leave just this helper; the calling test runs on.
    int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

TEST(ItemWatch, SeesAnAppendOnceAndReadingNotAtAll) {
    TempDir dir;
    writeFile(dir / "f", "start");
    auto watch = ItemWatch::create(dir / "f");
    ASSERT_TRUE(watch);
    // Comes between creation and the first question, so a watch that took reading for a change
    // would show it on the next line.
    EXPECT_EQ(readFile(dir / "f"), "start");
    EXPECT_FALSE(watch->changed());
    append(dir / "f", " more");
    EXPECT_TRUE(watch->changed());
    EXPECT_FALSE(watch->changed());
    append(dir / "f", " again");
    // The last append has not been asked about yet, so end() itself has to report it.
    EXPECT_TRUE(watch->end());
    EXPECT_TRUE(watch->ended());
}

TEST(ItemWatch, TwoWatchesOfOneItemBothSeeItsChange) {
    TempDir dir;
    writeFile(dir / "f", "");
    auto first = ItemWatch::create(dir / "f");
    auto second = ItemWatch::create(dir / "f");
    auto other = ItemWatch::create(dir.path());
    ASSERT_TRUE(first && second && other);
    append(dir / "f", "x");
    EXPECT_TRUE(first->changed());
    // The first watch's answer must not have used up the change for the second.
    EXPECT_TRUE(second->changed());
    EXPECT_FALSE(other->changed()) << "a file's data is no change of its folder";
    first->end();
    append(dir / "f", "y");
    EXPECT_TRUE(second->end()) << "the item stays watched while one watch of it lives";
}

TEST(ItemWatch, SeesEntriesArriveLeaveAndBeRenamedInAFolder) {
    TempDir dir;
    auto watch = ItemWatch::create(dir.path());
    ASSERT_TRUE(watch);
    writeFile(dir / "new", "");
    EXPECT_TRUE(watch->changed());
    ASSERT_EQ(rename((dir / "new").c_str(), (dir / "renamed").c_str()), 0);
    EXPECT_TRUE(watch->changed());
    ASSERT_EQ(unlink((dir / "renamed").c_str()), 0);
    EXPECT_TRUE(watch->end());
}

TEST(WatchGroup, ItsWatchesHearWhatTheProcesssHear) {
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    } cases[] = {
        {"appended", [](const std::string& path) { append(path, "x"); }},
        {"renamed away", [](const std::string& path) { ASSERT_EQ(rename(path.c_str(), (path + ".away").c_str()), 0); }},
        {"removed", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }},
        {"replaced",
         [](const std::string& path) {
             // The new content is written under another name and renamed into place. The watched
             // file itself is not written; it merely loses its name, and that has to count as a
             // change.
             writeFile(path + ".new", "other");
             ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
         }},
    };
    // One group serves the cases in turn, so what is left of an ended watch must not show up in
    // the next case's first question.
    WatchGroup group;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "f", "start");
        auto grouped = ItemWatch::create(dir / "f", group);
        auto alone = ItemWatch::create(dir / "f");
        ASSERT_TRUE(grouped && alone);
        EXPECT_FALSE(grouped->changed());
        c.change(dir / "f");
        EXPECT_TRUE(grouped->end());
        EXPECT_TRUE(alone->end());
    }
}

TEST(WatchGroup, AnEndedWatchLeavesItsItemsChangesToNoLaterWatch) {
    // The group leaves the kernel's watch of an item in place after its last watch
    // ended; what that one still hears is nobody's.
    TempDir dir;
    writeFile(dir / "f", "start");
    WatchGroup group;
    auto first = ItemWatch::create(dir / "f", group);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->end());
    // Falls between two watches: the first has ended and the second does not exist yet, so neither
    // may report it.
    append(dir / "f", " unwatched");
    auto second = ItemWatch::create(dir / "f", group);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->changed());
    append(dir / "f", " watched");
    EXPECT_TRUE(second->changed());
    auto third = ItemWatch::create(dir / "f", group);
    ASSERT_TRUE(third);
    append(dir / "f", " by both");
    EXPECT_TRUE(second->end());
    EXPECT_TRUE(third->end());
}

TEST(WatchGroup, ItsWatchesOutliveItAndCloseItsQueueWithTheLast) {
    TempDir dir;
    writeFile(dir / "f", "start");
    auto openDescriptors = [] {
        std::size_t count = 0;
        // The iterator's own descriptor may be listed too, but equally in both counts, so they
        // stay comparable.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) count += entry.exists() ? 1 : 0;
        return count;
    };
    std::size_t before = openDescriptors();
    // Declared outside the block so that it outlives the group it was made in.
    std::optional<ItemWatch> watch;
    {
        WatchGroup group;
        watch = ItemWatch::create(dir / "f", group);
    }
    ASSERT_TRUE(watch);
    append(dir / "f", "x");
    EXPECT_TRUE(watch->changed());
    // The watch object still exists when the descriptors are counted again, so it is end(), not
    // the destructor, that has to close the queue.
    watch->end();
    EXPECT_EQ(openDescriptors(), before);
}

TEST(ItemWatch, CannotWatchWhatIsNotThere) {
    TempDir dir;
    EXPECT_FALSE(ItemWatch::create(dir / "missing"));
}

} // namespace

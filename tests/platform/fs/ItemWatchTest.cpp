#include "platform/fs/ItemWatch.h"

#include "tests/support/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

void append(const std::string& path, const std::string& bytes) {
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
    EXPECT_EQ(readFile(dir / "f"), "start");
    EXPECT_FALSE(watch->changed());
    append(dir / "f", " more");
    EXPECT_TRUE(watch->changed());
    EXPECT_FALSE(watch->changed());
    append(dir / "f", " again");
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

TEST(ItemWatch, CannotWatchWhatIsNotThere) {
    TempDir dir;
    EXPECT_FALSE(ItemWatch::create(dir / "missing"));
}

} // namespace

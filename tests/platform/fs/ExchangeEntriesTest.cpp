/*
 * Swaps a file with a folder in one call and checks that each name then holds the other's content.
 */
#include "platform/fs/ExchangeEntries.h"

#include "tests/support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

TEST(ExchangeEntries, SwapsTwoEntriesOrTouchesNothing) {
    TempDir dir;
    writeFile(dir / "a", "first");
    mkdir((dir / "b").c_str(), 0755);
    writeFile(dir / "b/inside", "second");
    ASSERT_EQ(platform::exchangeEntries(dir / "a", dir / "b"), 0);
    EXPECT_EQ(readFile(dir / "b"), "first");
    EXPECT_EQ(readFile(dir / "a/inside"), "second");

    // With one name missing the call reports ENOENT, and the folder now at "a" keeps its content.
    EXPECT_EQ(platform::exchangeEntries(dir / "a", dir / "missing"), ENOENT);
    EXPECT_EQ(readFile(dir / "a/inside"), "second");
}

#include "platform/fs/MountTable.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Two exports of one server volume, which the network file system mounts with one
// device and spells both roots "/"; a folder of one of them bound elsewhere; and
// local binds whose names the table spells with escapes (space, tab, newline,
// backslash), one beside them whose name only begins the same.
constexpr const char* table = "20 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "30 20 0:52 / /mnt/projects rw,relatime shared:7 - nfs4 server:/export/projects rw\n"
                              "31 20 0:52 / /mnt/archive rw,relatime shared:8 - nfs4 server:/export/archive rw\n"
                              "32 20 0:52 /Documents/sub /mnt/sub rw,relatime - nfs4 server:/export/projects rw\n"
                              "not a mount line\n"
                              "40 20 8:1 /home/a\\040b /mnt/x\\011y rw - ext4 /dev/sda1 rw\n"
                              "41 20 8:1 /home/a\\040b/c\\134d /mnt/n\\012l rw - ext4 /dev/sda1 rw\n"
                              "42 20 8:1 /home/a\\040bc /mnt/sibling rw - ext4 /dev/sda1 rw\n"
                              "50 41 0:60 / /mnt/n\\012l/t rw - tmpfs tmpfs rw";

TEST(MountTable, PlacesAMountsRootBelowAnItemOnlyWhereItsFileSystemNamesItThere) {
    MountTable mounts(parseMountInfo(table));
    constexpr std::optional<std::uint64_t> byPath;
    // A null path or place stands for none.
    struct Case {
        std::optional<std::uint64_t> itemMount;
        const char* itemPath;
        std::uint64_t mount;
        const char* below;
    } cases[] = {
        {30, "/mnt/projects/Documents", 31, nullptr}, // another export's root "/" is not below a folder
        {30, "/mnt/projects/Documents", 32, "sub"},
        {30, "/mnt/projects/Documents", 30, nullptr}, // its own mount's root lies above it
        {30, "/mnt/projects", 31, ""},                // two roots "/": a claim only the disk can settle
        {30, "/mnt/projects/Documents", 20, nullptr}, // another device
        {byPath, "/mnt/projects/Documents", 32, "sub"},
        {20, "/home/a b", 40, ""},
        {20, "/home/a b", 41, "c\\d"},
        {20, "/home", 41, "a b/c\\d"},
        {20, "/", 41, "home/a b/c\\d"},
        {40, "/mnt/x\ty", 41, "c\\d"}, // the item itself seen through a bind
        {40, "/mnt/x\ty/c\\d", 41, ""},
        {20, "/home/a b", 42, nullptr}, // a sibling whose name begins the same
        {20, "/home/a b", 50, nullptr},
        {20, nullptr, 40, nullptr},                  // no path for the item
        {999, "/home/a b", 40, nullptr},             // a mount id the table lacks
        {30, "/mnt/archive/Documents", 32, nullptr}, // a path its mount does not hold
    };
    for (const auto& c : cases) {
        MountedFolder item{c.itemMount, c.itemPath ? std::optional<std::string>(c.itemPath) : std::nullopt};
        const MountEntry* mount = mounts.mountOf({c.mount, std::nullopt});
        ASSERT_NE(mount, nullptr) << c.mount;
        auto expected = c.below ? std::optional<std::string>(c.below) : std::nullopt;
        EXPECT_EQ(mounts.rootBelow(item, *mount), expected) << (c.itemPath ? c.itemPath : "(no path)") << " " << c.mount;
    }
}

TEST(MountTable, FindsAFoldersMountByIdElseByPath) {
    MountTable mounts(parseMountInfo(table));
    EXPECT_EQ(mounts.mountOf({31, "/mnt/projects"})->mountPoint, "/mnt/archive");
    EXPECT_EQ(mounts.mountOf({std::nullopt, "/mnt/n\nl/t/q"})->id, 50u);
    EXPECT_EQ(mounts.mountOf({std::nullopt, "/mnt/projectsX"})->id, 20u);
    EXPECT_EQ(mounts.mountOf({999, "/mnt/projects"}), nullptr);
    EXPECT_EQ(mounts.mountOf({std::nullopt, std::nullopt}), nullptr);
    EXPECT_EQ(MountTable({}).mountOf({std::nullopt, "/"}), nullptr);
}

} // namespace

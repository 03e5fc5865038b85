#include "notch-surface/lab/LabFile.h"

#include "platform/fs/FaultInjection.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>
#include <gtest/gtest.h>

namespace {

using vesk::test::namesIn;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

// A folder inside `dir` whose path leaves room for exactly `name` under the
// system's path limit, and not a character more.
std::string folderFitting(const TempDir& dir, const std::string& name) {
    const std::size_t longest = PATH_MAX - 1 - 1 - name.size();
    std::string folder = dir.path();
    while (folder.size() < longest) {
        folder.push_back('/');
        folder.append(std::min<std::size_t>(longest - folder.size(), NAME_MAX), 'd');
        std::filesystem::create_directory(folder);
    }
    return folder;
}

TEST(LabFile, AShortNameWhosePathFitsIsWrittenAtThePathLimit) {
    TempDir dir;
    for (const std::string name : {"a", "b.png", "_index.json"}) {
        const std::string folder = folderFitting(dir, name);
        const std::string path = folder + "/" + name;
        ASSERT_EQ(path.size(), std::size_t{PATH_MAX - 1});
        EXPECT_EQ(notch::writeLabFile(path, "first"), "") << name;
        EXPECT_EQ(notch::writeLabFile(path, "second"), "") << name;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{name});
        EXPECT_EQ(readFile(path), "second");
        std::filesystem::remove(path);
    }
}

TEST(LabFile, ALongNameKeepsItsTemporaryWithinTheNameLimit) {
    TempDir dir;
    const std::string name = std::string(NAME_MAX - 4, 'f') + ".png";
    EXPECT_EQ(notch::writeLabFile(dir / name, "picture"), "");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name});
}

TEST(LabFile, AFailedRenameKeepsTheEarlierFileAndLeavesNoTemporary) {
    TempDir dir;
    writeFile(dir / "kept.png", "earlier");
    platform::failFsCall(platform::FsCall::rename, 1, EIO);
    EXPECT_EQ(notch::writeLabFile(dir / "kept.png", "later"), std::strerror(EIO));
    EXPECT_FALSE(platform::fsFaultPending());
    EXPECT_EQ(readFile(dir / "kept.png"), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"kept.png"});
}

// A set of files lands whole or not at all, whichever call of whichever file fails.
TEST(LabFile, ASetThatFailsPartWayLeavesNoneOfItsFiles) {
    const std::vector<notch::LabFileBytes> files = {{"", "record"}, {"", "sheet"}, {"", "second sheet"}};
    for (auto call : {platform::FsCall::write, platform::FsCall::rename}) {
        for (int nth = 1; nth <= 3; ++nth) {
            TempDir dir;
            std::vector<notch::LabFileBytes> set = files;
            const char* names[] = {"f.json", "f.png", "f.2.png"};
            for (std::size_t i = 0; i < set.size(); ++i) set[i].path = dir / names[i];
            platform::failFsCall(call, nth, EIO);
            auto failure = notch::writeLabFiles(set);
            EXPECT_FALSE(platform::fsFaultPending());
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->path, set[static_cast<std::size_t>(nth - 1)].path);
            EXPECT_EQ(failure->error, std::strerror(EIO));
            EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{}) << nth;
        }
    }
    platform::clearFsFaults();
    TempDir dir;
    std::vector<notch::LabFileBytes> set = {{dir / "f.json", "record"}, {dir / "f.png", "sheet"}};
    EXPECT_FALSE(notch::writeLabFiles(set));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"f.json", "f.png"}));
    EXPECT_EQ(readFile(dir / "f.png"), "sheet");
}

TEST(LabFile, AMissingFolderIsTheErrorNotACrash) {
    TempDir dir;
    EXPECT_EQ(notch::writeLabFile(dir / "gone/a.png", "x"), std::strerror(ENOENT));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{});
}

} // namespace

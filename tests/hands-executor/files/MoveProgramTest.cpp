// Black-box tests of "move" and "rename": the built executor over its pipes,
// input kept open, real files on the disk and on the shared-memory tmpfs.
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include "tests/hands-executor/files/FilesProgramFixture.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/SparseFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using hands::test::FilesProgram;
using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

std::uint64_t inodeOf(const std::string& path) {
    auto status = platform::statusOf(path);
    return status.ok() ? status->inode : 0;
}

std::vector<std::string> sortedEntries(const std::string& folder) {
    auto names = platform::folderEntries(folder).value();
    std::sort(names.begin(), names.end());
    return names;
}

bool anyWorkingFile(const std::string& folder) {
    auto names = platform::folderEntries(folder);
    for (const auto& name : names.value())
        if (name.starts_with(".vesk-")) return true;
    return false;
}

using MoveProgram = FilesProgram;

TEST_F(MoveProgram, OnOneVolumeEachItemIsMovedOrFailsOnItsOwn) {
    std::string to = root / "to";
    mkdir(to.c_str(), 0755);
    writeFile(folder + "/a.txt", "first");
    writeFile(folder + "/b.txt", "second");
    writeFile(to + "/b.txt", "already there");
    auto inode = inodeOf(folder + "/a.txt");

    Json answer = files({{"op", "move"}, {"from", {folder + "/a.txt", folder + "/b.txt"}}, {"toDir", to}});
    EXPECT_EQ(answer, (Json{{"moved", {{{"from", folder + "/a.txt"}, {"to", to + "/a.txt"}}}},
                            {"failures",
                             {{{"path", folder + "/b.txt"},
                               {"message", "Something already has that name there; nothing was changed"},
                               {"code", "destination_exists"}}}}}));
    EXPECT_EQ(inodeOf(to + "/a.txt"), inode);
    EXPECT_EQ(readFile(to + "/a.txt"), "first");
    EXPECT_EQ(readFile(folder + "/b.txt"), "second");
    EXPECT_EQ(readFile(to + "/b.txt"), "already there");
    EXPECT_FALSE(platform::statusOf(folder + "/a.txt").ok());
}

TEST_F(MoveProgram, ASourceWithATrailingSlashMovesTheFolderItselfAndIsReportedAsWritten) {
    std::string to = root / "to";
    mkdir(to.c_str(), 0755);
    mkdir((folder + "/box").c_str(), 0755);
    writeFile(folder + "/box/inside", "x");
    Json answer = files({{"op", "move"}, {"from", {folder + "/box/"}}, {"toDir", to}});
    EXPECT_EQ(answer, (Json{{"moved", {{{"from", folder + "/box/"}, {"to", to + "/box"}}}}, {"failures", Json::array()}}));
    EXPECT_EQ(readFile(to + "/box/inside"), "x");
}

TEST_F(MoveProgram, BadRequestsChangeNothing) {
    writeFile(folder + "/a.txt", "a");
    struct Case {
        Json request;
        Json answer;
    } cases[] = {
        {{{"op", "move"}, {"from", Json::array()}, {"toDir", root.path()}}, invalidRequest("from must be a nonempty array")},
        {{{"op", "move"}, {"from", folder + "/a.txt"}, {"toDir", root.path()}}, invalidRequest("from must be a nonempty array")},
        {{{"op", "move"}, {"toDir", root.path()}}, invalidRequest("from must be a nonempty array")},
        {{{"op", "move"}, {"from", {folder + "/a.txt", "a.txt"}}, {"toDir", root.path()}},
         invalidRequest("from must be an absolute path")},
        {{{"op", "move"}, {"from", {folder + "/a.txt"}}, {"toDir", folder + "/a.txt"}},
         error("action_failed", "toDir is not a folder")},
        {{{"op", "move"}, {"from", {folder + "/a.txt"}}, {"toDir", root.path()}, {"into", 1}}, invalidRequest("Unknown field")},
        {{{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", "../x"}}, invalidRequest("name must be one file name")},
        {{{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", ".."}}, invalidRequest("name must be one file name")},
        {{{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", "."}}, invalidRequest("name must be one file name")},
        {{{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", "b/c"}}, invalidRequest("name must be one file name")},
        {{{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", ""}}, invalidRequest("Invalid name")},
        {{{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", "a.txt"}},
         error("destination_exists", "That item already has that name there; nothing was changed")},
        {{{"op", "rename"}, {"path", folder + "/gone"}, {"name", "b"}}, error("action_failed", "No such file or directory")},
    };
    for (const auto& test : cases) EXPECT_EQ(files(test.request), test.answer) << test.request.dump();
    EXPECT_EQ(platform::folderEntries(folder).value(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(readFile(folder + "/a.txt"), "a");
    EXPECT_FALSE(platform::statusOf(root / "x").ok());
}

TEST_F(MoveProgram, RenameNeverTakesAnOccupiedName) {
    writeFile(folder + "/a.txt", "a");
    writeFile(folder + "/b.txt", "b");
    EXPECT_EQ(files({{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", "b.txt"}}),
              error("destination_exists", "Something already has that name there; nothing was changed"));
    EXPECT_EQ(readFile(folder + "/a.txt"), "a");
    EXPECT_EQ(readFile(folder + "/b.txt"), "b");

    auto inode = inodeOf(folder + "/a.txt");
    EXPECT_EQ(files({{"op", "rename"}, {"path", folder + "/a.txt"}, {"name", "c.txt"}}),
              (Json{{"from", folder + "/a.txt"}, {"to", folder + "/c.txt"}}));
    EXPECT_EQ(inodeOf(folder + "/c.txt"), inode);
}

TEST_F(MoveProgram, AFolderPathEndingInASlashIsRenamedBesideItself) {
    mkdir((folder + "/box").c_str(), 0755);
    writeFile(folder + "/box/inside.txt", "kept");
    EXPECT_EQ(files({{"op", "rename"}, {"path", folder + "/box/"}, {"name", "crate"}}),
              (Json{{"from", folder + "/box/"}, {"to", folder + "/crate"}}));
    EXPECT_EQ(readFile(folder + "/crate/inside.txt"), "kept");
    EXPECT_FALSE(anyWorkingFile(folder + "/crate"));
}

TEST_F(MoveProgram, SourcesAreReportedAsTheRequestWroteThem) {
    std::string to = root / "to";
    mkdir(to.c_str(), 0755);
    writeFile(home / "note.txt", "from home");
    Json answer = files({{"op", "move"}, {"from", {"~/note.txt", "~/missing.txt"}}, {"toDir", to}});
    EXPECT_EQ(answer["moved"], (Json{{{"from", "~/note.txt"}, {"to", to + "/note.txt"}}}));
    ASSERT_EQ(answer["failures"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["failures"][0]["path"], "~/missing.txt");
    EXPECT_EQ(readFile(to + "/note.txt"), "from home");
}

TEST_F(MoveProgram, ReplaceSendsThePreviousFileToTheTrash) {
    std::string to = root / "to";
    mkdir(to.c_str(), 0755);
    writeFile(folder + "/a.txt", "new");
    writeFile(to + "/a.txt", "old");
    Json answer = files({{"op", "move"}, {"from", {folder + "/a.txt"}}, {"toDir", to}, {"replace", true}});
    ASSERT_EQ(answer["replaced"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["moved"], (Json{{{"from", folder + "/a.txt"}, {"to", to + "/a.txt"}}}));
    EXPECT_EQ(answer["failures"], Json::array());
    EXPECT_EQ(readFile(answer["replaced"][0]["trashPath"].get<std::string>()), "old");
    EXPECT_EQ(readFile(to + "/a.txt"), "new");
    EXPECT_FALSE(platform::statusOf(folder + "/a.txt").ok());
    EXPECT_FALSE(anyWorkingFile(to));
    EXPECT_FALSE(anyWorkingFile(folder));

    writeFile(folder + "/b.txt", "renamed over");
    writeFile(folder + "/c.txt", "replaced");
    answer = files({{"op", "rename"}, {"path", folder + "/b.txt"}, {"name", "c.txt"}, {"replace", true}});
    EXPECT_EQ(answer["to"], folder + "/c.txt") << answer.dump();
    ASSERT_EQ(answer["replaced"].size(), 1u);
    EXPECT_EQ(readFile(folder + "/c.txt"), "renamed over");
    EXPECT_EQ(platform::folderEntries(folder).value(), std::vector<std::string>{"c.txt"});
}

// The tree of the cross-volume tests, on the shared-memory tmpfs.
class CrossVolumeMove : public MoveProgram {
protected:
    void SetUp() override {
        if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "skipped: no writable tmpfs at /dev/shm to move from";
        across = std::make_unique<TempDir>(vesk::test::sharedMemoryFolder);
        if (platform::statusOf(across->path())->device == platform::statusOf(folder)->device)
            GTEST_SKIP() << "skipped: /dev/shm and the temporary folder are one volume";
    }
    std::unique_ptr<TempDir> across;
};

TEST_F(CrossVolumeMove, ATreeArrivesWholeAndTheSourceIsGone) {
    std::string tree = across->path() + "/tree";
    mkdir(tree.c_str(), 0755);
    mkdir((tree + "/sub").c_str(), 0750);
    writeFile(tree + "/secret.txt", "private words");
    chmod((tree + "/secret.txt").c_str(), 0640);
    // Older kernels keep no user attributes on a tmpfs: then there is none to carry.
    bool attributes = platform::writeAttribute(tree + "/secret.txt", "user.note", "kept") == 0;
    writeFile(tree + "/sub/inner.txt", "inner");
    ASSERT_EQ(symlink("sub/inner.txt", (tree + "/link").c_str()), 0);

    Json answer = files({{"op", "move"}, {"from", {tree}}, {"toDir", folder}});
    EXPECT_EQ(answer, (Json{{"moved", {{{"from", tree}, {"to", folder + "/tree"}}}}, {"failures", Json::array()}}));

    std::string landed = folder + "/tree";
    EXPECT_EQ(readFile(landed + "/secret.txt"), "private words");
    EXPECT_EQ(platform::statusOf(landed + "/secret.txt")->mode & 07777, 0640u);
    if (attributes) {
        auto attribute = platform::readAttribute(landed + "/secret.txt", "user.note");
        ASSERT_TRUE(attribute.ok());
        EXPECT_EQ(attribute.value(), "kept");
    }
    EXPECT_EQ(platform::statusOf(landed + "/sub")->mode & 07777, 0750u);
    EXPECT_EQ(readFile(landed + "/sub/inner.txt"), "inner");
    auto link = platform::statusOf(landed + "/link");
    ASSERT_TRUE(link.ok());
    EXPECT_TRUE(link->isSymbolicLink());
    char target[32] = {};
    EXPECT_EQ(readlink((landed + "/link").c_str(), target, sizeof target - 1), 13);
    EXPECT_STREQ(target, "sub/inner.txt");
    EXPECT_EQ(readFile(landed + "/link"), "inner");

    EXPECT_FALSE(platform::statusOf(tree).ok());
    EXPECT_EQ(platform::folderEntries(folder).value(), std::vector<std::string>{"tree"});
    EXPECT_TRUE(platform::folderEntries(across->path()).value().empty());
}

TEST_F(CrossVolumeMove, ATakenNameFailsBeforeAnythingIsStaged) {
    writeFile(across->path() + "/a.txt", "mine");
    writeFile(folder + "/a.txt", "theirs");
    Json answer = files({{"op", "move"}, {"from", {across->path() + "/a.txt"}}, {"toDir", folder}});
    EXPECT_EQ(answer["failures"], (Json{{{"path", across->path() + "/a.txt"},
                                         {"message", "Something already has that name there; nothing was changed"},
                                         {"code", "destination_exists"}}}));
    EXPECT_EQ(readFile(folder + "/a.txt"), "theirs");
    EXPECT_EQ(readFile(across->path() + "/a.txt"), "mine");
    EXPECT_FALSE(anyWorkingFile(folder));
}

TEST_F(CrossVolumeMove, AToDirReachedThroughALinkIsTheFolderItLeadsTo) {
    // A folder of the disk reached through a link on the tmpfs: the new name lies
    // on the disk while the item's folder is written on the tmpfs.
    writeFile(across->path() + "/a.txt", "travels");
    std::string link = across->path() + "/disk";
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
    Json answer = files({{"op", "move"}, {"from", {across->path() + "/a.txt"}}, {"toDir", link}});
    EXPECT_EQ(answer["moved"], (Json{{{"from", across->path() + "/a.txt"}, {"to", link + "/a.txt"}}}));
    EXPECT_EQ(readFile(folder + "/a.txt"), "travels");
    EXPECT_FALSE(platform::statusOf(across->path() + "/a.txt").ok());
}

// A file with holes, moved to the disk on its own and over a file it replaces:
// every byte arrives, and the holes stay holes instead of being written out.
TEST_F(CrossVolumeMove, ASparseFileArrivesWithItsHoles) {
    constexpr std::int64_t mebibyte = 1 << 20;
    constexpr std::int64_t size = 64 * mebibyte;
    const std::vector<vesk::test::Extent> data = {{4 * mebibyte, mebibyte}, {40 * mebibyte, 2 * mebibyte}};
    const std::string expected = vesk::test::sparseBytes(size, data);
    for (bool replace : {false, true}) {
        std::string source = across->path() + "/disk.img";
        ASSERT_TRUE(vesk::test::writeSparseFile(source, size, data));
        ASSERT_EQ(vesk::test::dataExtents(source), data) << "the tmpfs keeps no holes here";
        std::string landed = folder + "/disk.img";
        if (replace) writeFile(landed, "previous");

        Json answer = files({{"op", "move"}, {"from", {source}}, {"toDir", folder}, {"replace", replace}});
        EXPECT_EQ(answer["moved"], (Json{{{"from", source}, {"to", landed}}})) << answer.dump();
        EXPECT_EQ(answer["replaced"].size(), replace ? 1u : 0u) << answer.dump();
        EXPECT_TRUE(readFile(landed) == expected) << replace;
        EXPECT_EQ(vesk::test::dataExtents(landed), data) << replace;
        EXPECT_LE(vesk::test::allocatedBytes(landed), 3 * mebibyte + 256 * 1024) << replace;
        EXPECT_FALSE(platform::statusOf(source).ok()) << replace;
        EXPECT_EQ(platform::removeFile(landed), 0);
    }
}

// A move to another volume under way while the host has stopped reading the
// answers and keeps the pipe open; then the host asks the executor to end. The
// executor still ends, as the signal would end it, and the move is undone as for
// a cancel: every byte is where it was, and no working folder stays.
TEST_F(CrossVolumeMove, SigtermWhileNobodyReadsEndsTheExecutorAndLosesNoByte) {
    std::string tree = across->path() + "/tree";
    mkdir(tree.c_str(), 0755);
    std::map<std::string, std::string> contents;
    for (int i = 0; i < 20; ++i) contents["/file" + std::to_string(i)] = std::string(4096 * (i + 1), static_cast<char>('a' + i));
    for (const auto& [name, bytes] : contents) writeFile(tree + name, bytes);
    // Its moves wait once their staging folder is made, until they are cancelled.
    ChildProcess executor(programPath("hands-executor-pausing"), {}, ChildProcess::Options{environment(), ""});
    Json move = {{"version", 1},
                 {"id", "m"},
                 {"method", "hands"},
                 {"params", {{"op", "files"}, {"files", {{"op", "move"}, {"from", {tree}}, {"toDir", folder}}}}}};
    ASSERT_TRUE(executor.writeLine(move.dump()));
    for (int look = 0; look < 6000 && !anyWorkingFile(folder); ++look) usleep(10000);
    ASSERT_TRUE(anyWorkingFile(folder));
    // Lines the reader answers at once, far more than the pipe holds unread.
    ASSERT_TRUE(executor.write(std::string(2000 * 2, '\n')));
    for (int look = 0; look < 6000 && executor.unreadOutput() < 60000; ++look) usleep(10000);
    ASSERT_GE(executor.unreadOutput(), 60000u);

    executor.kill(SIGTERM);
    EXPECT_EQ(executor.wait(60), 128 + SIGTERM);
    for (const auto& [name, bytes] : contents) {
        bool atSource = platform::statusOf(tree + name).ok() && readFile(tree + name) == bytes;
        bool atDestination = platform::statusOf(folder + "/tree" + name).ok() && readFile(folder + "/tree" + name) == bytes;
        EXPECT_TRUE(atSource || atDestination) << name;
    }
    EXPECT_FALSE(anyWorkingFile(folder));
}

// The executor started in a mount namespace of the test's own, so that the small
// tmpfs volumes a test mounts are seen by it and by nothing outside, and none is
// left behind.
class MountedMove : private vesk::test::PrivateMounts, public MoveProgram {
protected:
    void SetUp() override {
        if (!entered()) GTEST_SKIP() << reason();
    }
};

TEST_F(MountedMove, AWholeVolumeIsCopiedIntoAFolderNamedAfterItAndLeftAsItWas) {
    std::string stick = root / "Stick";
    vesk::test::TmpfsMount volume(stick, "size=4m");
    if (!volume.mounted()) GTEST_SKIP() << volume.reason();
    writeFile(stick + "/a.txt", "on the stick");
    mkdir((stick + "/sub").c_str(), 0755);
    writeFile(stick + "/sub/b.txt", "deeper");
    mkdir((stick + "/.fseventsd").c_str(), 0755);
    writeFile(stick + "/.fseventsd/log", "system");
    mkdir((stick + "/.Trashes").c_str(), 0755);

    Json answer = files({{"op", "move"}, {"from", {stick + "/"}}, {"toDir", folder}});
    EXPECT_EQ(answer,
              (Json{{"moved", Json::array()},
                    {"failures", Json::array()},
                    {"copied", {{{"from", stick + "/"}, {"to", folder + "/Stick"}, {"skipped", {".Trashes", ".fseventsd"}}}}}}));
    EXPECT_EQ(readFile(folder + "/Stick/a.txt"), "on the stick");
    EXPECT_EQ(readFile(folder + "/Stick/sub/b.txt"), "deeper");
    EXPECT_EQ(platform::folderEntries(folder + "/Stick").value().size(), 2u);
    EXPECT_EQ(readFile(stick + "/a.txt"), "on the stick");
    EXPECT_EQ(readFile(stick + "/.fseventsd/log"), "system");
    EXPECT_FALSE(anyWorkingFile(folder));
}

// A destination inside the source is refused before anything is written, also
// where a mount or a link between them puts it on another volume, or a bind mount
// shows the source or a part of it elsewhere: the refusal a rename on one volume
// gives, and for a whole volume the one for a copy into itself.
TEST_F(MountedMove, ADestinationInsideTheSourceIsRefusedWhateverLiesBetween) {
    std::string source = root / "src";
    mkdir(source.c_str(), 0755);
    writeFile(source + "/a.txt", "stays");
    mkdir((source + "/plain").c_str(), 0755);
    vesk::test::TmpfsMount inner(source + "/inner");
    if (!inner.mounted()) GTEST_SKIP() << inner.reason();
    std::string stick = root / "Stick";
    vesk::test::TmpfsMount volume(stick);
    if (!volume.mounted()) GTEST_SKIP() << volume.reason();
    writeFile(stick + "/b.txt", "on the stick");
    mkdir((stick + "/plain").c_str(), 0755);
    vesk::test::TmpfsMount deeper(stick + "/inner");
    if (!deeper.mounted()) GTEST_SKIP() << deeper.reason();
    ASSERT_EQ(symlink((source + "/inner").c_str(), (root / "link").c_str()), 0);
    // Names the mount table spells with escapes ("\040").
    std::string sub = source + "/my sub";
    mkdir(sub.c_str(), 0755);
    mkdir((sub + "/deeper").c_str(), 0755);
    writeFile(sub + "/c.txt", "in the sub");
    std::string shown = root / "mnt x";
    vesk::test::BindMount subShown(sub, shown);
    if (!subShown.mounted()) GTEST_SKIP() << subShown.reason();
    vesk::test::TmpfsMount onTheBind(shown + "/t");
    if (!onTheBind.mounted()) GTEST_SKIP() << onTheBind.reason();
    vesk::test::BindMount whole(source, root / "whole");
    if (!whole.mounted()) GTEST_SKIP() << whole.reason();

    const std::string intoItself = std::strerror(EINVAL);
    const std::string volumeIntoItself = "A whole volume cannot be copied into itself; choose a folder on another volume";
    struct Case {
        std::string from, toDir, message;
    } cases[] = {
        {source, source + "/plain", intoItself},           // one volume, as a rename refuses it
        {source, source + "/inner", intoItself},           // a mount between
        {source, root / "link", intoItself},               // a link to a mount between
        {source, shown, intoItself},                       // a bind mount of a folder inside it
        {source, shown + "/deeper", intoItself},           // a folder of that bind mount
        {source, shown + "/t", intoItself},                // a mount on that bind mount
        {source, root / "whole", intoItself},              // a bind mount of the source itself
        {stick + "/", stick + "/plain", volumeIntoItself}, // a volume into one of its folders
        {stick + "/", stick + "/inner", volumeIntoItself}, // into a mount inside it
    };
    for (const auto& c : cases) {
        Json answer = files({{"op", "move"}, {"from", {c.from}}, {"toDir", c.toDir}});
        EXPECT_EQ(answer, (Json{{"moved", Json::array()}, {"failures", {{{"path", c.from}, {"message", c.message}}}}}))
            << c.toDir << " " << answer.dump();
    }
    EXPECT_EQ(platform::folderEntries(source + "/inner").value(), std::vector<std::string>{});
    EXPECT_EQ(platform::folderEntries(source + "/plain").value(), std::vector<std::string>{});
    EXPECT_EQ(platform::folderEntries(stick + "/inner").value(), std::vector<std::string>{});
    EXPECT_EQ(platform::folderEntries(stick + "/plain").value(), std::vector<std::string>{});
    EXPECT_EQ(sortedEntries(shown), (std::vector<std::string>{"c.txt", "deeper", "t"}));
    EXPECT_EQ(platform::folderEntries(shown + "/deeper").value(), std::vector<std::string>{});
    EXPECT_EQ(platform::folderEntries(shown + "/t").value(), std::vector<std::string>{});
    EXPECT_EQ(sortedEntries(source), (std::vector<std::string>{"a.txt", "inner", "my sub", "plain"}));
    EXPECT_EQ(readFile(source + "/a.txt"), "stays");
    EXPECT_EQ(readFile(sub + "/c.txt"), "in the sub");
    EXPECT_EQ(readFile(stick + "/b.txt"), "on the stick");
}

// A folder of the source shown elsewhere by a bind mount is inside the source also
// while another mount covers it where it lies: the copy would not see it, but the
// move would put the copy into the source's own tree.
TEST_F(MountedMove, AFolderOfTheSourceBoundElsewhereStaysInsideUnderAMountThatCoversIt) {
    std::string source = root / "src";
    mkdir(source.c_str(), 0755);
    writeFile(source + "/a.txt", "stays");
    std::string sub = source + "/sub";
    mkdir(sub.c_str(), 0755);
    writeFile(sub + "/c.txt", "in the sub");
    std::string shown = root / "shown";
    vesk::test::BindMount subShown(sub, shown);
    if (!subShown.mounted()) GTEST_SKIP() << subShown.reason();
    vesk::test::TmpfsMount cover(sub);
    if (!cover.mounted()) GTEST_SKIP() << cover.reason();

    Json answer = files({{"op", "move"}, {"from", {source}}, {"toDir", shown}});
    EXPECT_EQ(answer, (Json{{"moved", Json::array()}, {"failures", {{{"path", source}, {"message", std::strerror(EINVAL)}}}}}))
        << answer.dump();
    EXPECT_EQ(sortedEntries(source), (std::vector<std::string>{"a.txt", "sub"}));
    EXPECT_EQ(platform::folderEntries(shown).value(), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(readFile(source + "/a.txt"), "stays");
}

// A bind mount is inside the source only where it shows a part of the source: a
// folder beside it, whose name merely begins with the source's, takes the move,
// also while the source itself is shown elsewhere too.
TEST_F(MountedMove, AMoveIntoABindMountOfAnotherFolderGoesAhead) {
    std::string source = root / "src";
    mkdir(source.c_str(), 0755);
    writeFile(source + "/a.txt", "moves");
    mkdir((source + "/sub").c_str(), 0755);
    writeFile(source + "/sub/b.txt", "moves too");
    std::string beside = root / "src b";
    mkdir(beside.c_str(), 0755);
    std::string shown = root / "mnt x";
    vesk::test::BindMount besideShown(beside, shown);
    if (!besideShown.mounted()) GTEST_SKIP() << besideShown.reason();
    vesk::test::BindMount sourceShown(source, root / "view");
    if (!sourceShown.mounted()) GTEST_SKIP() << sourceShown.reason();

    Json answer = files({{"op", "move"}, {"from", {source}}, {"toDir", shown}});
    EXPECT_EQ(answer, (Json{{"moved", {{{"from", source}, {"to", shown + "/src"}}}}, {"failures", Json::array()}}))
        << answer.dump();
    EXPECT_EQ(readFile(beside + "/src/a.txt"), "moves");
    EXPECT_EQ(readFile(beside + "/src/sub/b.txt"), "moves too");
    EXPECT_EQ(platform::folderEntries(beside).value(), std::vector<std::string>{"src"});
    EXPECT_FALSE(platform::statusOf(source).ok());
}

} // namespace

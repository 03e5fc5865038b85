// A move of a folder tree from the shared-memory tmpfs to the disk killed at
// every step boundary in turn: staging, each copied item, the flush, landing and
// each source removal. After each kill the next run's sweep must leave every
// file of the tree whole at its source or at its destination (or both), never
// neither, no working file of the engine, and nothing of the user's overwritten.
#include "platform/core/Json.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include "tests/hands-executor/files/FileEngineFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

struct TreeFile {
    const char* path;
    std::string bytes;
};

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>((at * 131 + 7) % 251);
    return bytes;
}

const std::vector<TreeFile>& treeFiles() {
    static const std::vector<TreeFile> files = {
        {"tree/a.txt", "alpha bytes"},
        {"tree/b.bin", patterned(3 << 20)}, // more than one chunk of the byte comparison
        {"tree/sub/c.txt", "gamma"},
        {"tree/sub/deeper/d.txt", "delta"},
    };
    return files;
}
constexpr const char* linkPath = "tree/sub/up";
constexpr const char* linkTarget = "../a.txt";

void makeTree(const std::string& root) {
    for (const char* folder : {"tree", "tree/sub", "tree/sub/deeper", "tree/empty"}) mkdir((root + "/" + folder).c_str(), 0755);
    for (const auto& file : treeFiles()) writeFile(root + "/" + file.path, file.bytes);
    symlink(linkTarget, (root + "/" + linkPath).c_str());
}

bool holdsFile(const std::string& path, const std::string& bytes) {
    auto status = platform::statusOf(path);
    return status.ok() && status->isRegular() && readFile(path) == bytes;
}

bool holdsLink(const std::string& path) {
    char target[64] = {};
    return readlink(path.c_str(), target, sizeof target - 1) == static_cast<ssize_t>(std::string(linkTarget).size()) &&
           std::string(target) == linkTarget;
}

// Every name beneath the folder, the folder's own entries included.
void expectNoWorkingFiles(const std::string& folder) {
    auto entries = platform::folderEntries(folder);
    if (!entries.ok()) return;
    for (const auto& name : entries.value()) {
        EXPECT_FALSE(name.starts_with(".vesk-")) << folder << "/" << name;
        std::string path = folder + "/" + name;
        auto status = platform::statusOf(path);
        if (status.ok() && status->isDirectory()) expectNoWorkingFiles(path);
    }
}

// What the user sees after the next run's sweep.
void expectNothingLost(const std::string& from, const std::string& to) {
    bool landed = platform::statusOf(to + "/tree").ok();
    bool sourceWhole = true;
    for (const auto& file : treeFiles()) {
        bool atSource = holdsFile(from + "/" + file.path, file.bytes);
        bool atDestination = holdsFile(to + "/" + file.path, file.bytes);
        EXPECT_TRUE(atSource || atDestination) << file.path << " is at neither place";
        // A copy only ever takes its name whole.
        if (landed) {
            EXPECT_TRUE(atDestination) << file.path;
        }
        // What is left at the source is never a changed file.
        if (platform::statusOf(from + "/" + file.path).ok()) {
            EXPECT_TRUE(atSource) << file.path;
        }
        sourceWhole = sourceWhole && atSource;
    }
    EXPECT_TRUE(holdsLink(from + "/" + linkPath) || holdsLink(to + "/" + linkPath));
    if (landed) {
        EXPECT_TRUE(holdsLink(to + "/" + linkPath));
    } else {
        EXPECT_TRUE(sourceWhole) << "nothing may go before the copy has its name";
    }
    expectNoWorkingFiles(from);
    expectNoWorkingFiles(to);
    EXPECT_EQ(readFile(to + "/keep.txt"), "keep me");
}

// The places of one run: the tree on the tmpfs, the destination folder on disk.
struct Places {
    TempDir from{vesk::test::sharedMemoryFolder};
    TempDir to;
    Places() {
        makeTree(from.path());
        writeFile(to / "keep.txt", "keep me");
    }
};

ChildProcess moveHelper(const Places& places, const std::string& step) {
    return ChildProcess(programPath("hands_files_move_helper"), {"move", places.from / "tree", places.to.path(), step});
}

std::vector<std::string> everyStep() {
    Places places;
    auto child = moveHelper(places, "list");
    std::vector<std::string> steps;
    for (const auto& line : child.readAllLines(120)) {
        if (line.starts_with("step ")) {
            steps.push_back(line.substr(5));
        } else {
            EXPECT_TRUE(line.starts_with("done {\"moved\":[{")) << line;
        }
    }
    EXPECT_EQ(child.wait(60), 0) << child.stderrText();
    expectNothingLost(places.from.path(), places.to.path());
    EXPECT_FALSE(platform::statusOf(places.from / "tree").ok());
    return steps;
}

TEST(MoveCrashTest, AKillAtEveryStepLosesNothing) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "skipped: no writable tmpfs at /dev/shm, so nothing crosses volumes";
    auto steps = everyStep();
    // The staging folder, nine copied items, the flush, the landing, nine removals.
    ASSERT_EQ(steps.size(), 21u);
    EXPECT_EQ(steps.front(), "staged");
    EXPECT_EQ(steps.back(), "removed-9");

    int killPoints = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE("killed at " + step);
        Places places;
        auto child = moveHelper(places, step);
        ASSERT_EQ(child.readLine(120), "paused " + step) << child.stderrText();
        child.kill(SIGKILL);
        ASSERT_EQ(child.wait(60), 128 + SIGKILL);
        ++killPoints;

        ChildProcess sweep(programPath("hands_files_move_helper"), {"sweep", places.to.path()});
        EXPECT_EQ(sweep.readAllLines(60), std::vector<std::string>{"swept"});
        EXPECT_EQ(sweep.wait(60), 0) << sweep.stderrText();
        expectNothingLost(places.from.path(), places.to.path());
    }
    RecordProperty("killPoints", killPoints);
    std::printf("kill points tested: %d\n", killPoints);
}

// A move killed while it removed its source, asked again: the retry says what the
// first move left (the copy at its name, the source perhaps partial) instead of
// only finding the name taken, and no working folder stays behind.
TEST(MoveCrashTest, ARetryAfterAKillDuringRemovalSaysWhatTheFirstMoveLeft) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "skipped: no writable tmpfs at /dev/shm, so nothing crosses volumes";
    Places places;
    auto child = moveHelper(places, "removed-3");
    ASSERT_EQ(child.readLine(120), "paused removed-3") << child.stderrText();
    child.kill(SIGKILL);
    ASSERT_EQ(child.wait(60), 128 + SIGKILL);

    TempDir home;
    ChildProcess executor(programPath("hands-executor"), {},
                          ChildProcess::Options{{"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data"}, ""});
    std::string source = places.from / "tree";
    std::string destination = places.to / "tree";
    platform::Json request = {
        {"version", 1},
        {"id", "m"},
        {"method", "hands"},
        {"params", {{"op", "files"}, {"files", {{"op", "move"}, {"from", {source}}, {"toDir", places.to.path()}}}}}};
    ASSERT_TRUE(executor.writeLine(request.dump()));
    auto line = executor.readLine(60);
    ASSERT_TRUE(line) << executor.stderrText();
    auto reply = platform::Json::parse(*line);
    ASSERT_TRUE(reply["ok"].get<bool>()) << *line;
    const auto& result = reply["result"];
    EXPECT_EQ(result["moved"], platform::Json::array());
    ASSERT_EQ(result["failures"].size(), 1u) << *line;
    const auto& failure = result["failures"][0];
    EXPECT_EQ(failure["path"], source);
    EXPECT_EQ(failure["code"], "original_kept");
    EXPECT_EQ(failure["to"], destination);
    EXPECT_EQ(failure["kept"], "stopped");
    EXPECT_TRUE(failure["message"].get<std::string>().starts_with("An earlier move of this item was stopped after its "
                                                                  "copy was put on its name"))
        << failure["message"];
    EXPECT_FALSE(result.contains("leftovers")) << *line;
    executor.closeStdin();
    EXPECT_EQ(executor.wait(60), 0);
    expectNothingLost(places.from.path(), places.to.path());
}

} // namespace

// "write_text" with "replace" killed at every step boundary: the name always holds
// the whole previous file or the whole new file, never nothing and never a mix,
// and the previous file is never lost: it is at the name, waiting in the
// replacement folder, or in the Trash.
#include "hands-executor/files/WorkingNames.h"
#include "platform/core/Json.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

const char* steps[] = {"folder-made", "prepared", "flushed", "landed", "held", "trashed", "ended"};
const char* volumes[] = {"", "/dev/shm"};

// Large enough that a torn write would show.
std::string contents(char fill, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>(fill + i % 7));
    return text;
}

// Every regular file beneath the folder, symbolic links not followed.
std::vector<std::string> filesBeneath(const std::string& folder) {
    std::vector<std::string> found;
    auto names = platform::folderEntries(folder);
    if (!names.ok()) return found;
    for (const auto& name : names.value()) {
        std::string path = platform::joinPath(folder, name);
        auto status = platform::statusOf(path);
        if (!status.ok()) continue;
        if (status->isDirectory()) {
            auto inner = filesBeneath(path);
            found.insert(found.end(), inner.begin(), inner.end());
        } else if (status->isRegular()) {
            found.push_back(path);
        }
    }
    return found;
}

bool anyHolds(const std::vector<std::string>& paths, const std::string& text) {
    for (const auto& path : paths)
        if (readFile(path) == text) return true;
    return false;
}

class ReplaceCrashTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(ReplaceCrashTest, TheNameHoldsOneWholeFileAndThePreviousIsNeverLost) {
    auto [step, volume] = GetParam();
    if (*volume && !vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm here";
    TempDir home; // on disk: a file in memory goes to its volume's own trash
    TempDir folder(volume);
    std::string name = folder / "notes.txt";
    // Unique to this case: cases running at once share the volume's trash.
    std::string before = folder.path() + contents('a', 300000);
    std::string after = contents('K', 200000);
    writeFile(name, before);
    chmod(name.c_str(), 0600);

    writeFile(home / "new-text", after);
    ChildProcess child(programPath("hands_files_replace_helper"), {name, home / "new-text", step},
                       ChildProcess::Options{{"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data"}, ""});
    ASSERT_EQ(child.readLine(60), "paused " + std::string(step)) << child.stderrText();
    child.kill(SIGKILL);
    ASSERT_EQ(child.wait(60), 128 + SIGKILL);

    std::string atName = readFile(name);
    bool landed = std::string(step) != "folder-made" && std::string(step) != "prepared" && std::string(step) != "flushed";
    EXPECT_EQ(atName == after, landed) << "a torn or missing file at the name";
    EXPECT_EQ(atName == before, !landed);
    EXPECT_EQ(platform::statusOf(name)->mode & 07777, 0600u);

    // The previous file: at the name, in the replacement folder, or in a trash.
    std::vector<std::string> kept = filesBeneath(folder.path());
    auto homeTrash = filesBeneath(home / "data/Trash/files");
    kept.insert(kept.end(), homeTrash.begin(), homeTrash.end());
    std::string volumeTrash = std::string(volume) + "/.Trash-" + std::to_string(getuid());
    std::vector<std::string> inVolumeTrash;
    if (*volume) inVolumeTrash = filesBeneath(volumeTrash + "/files");
    bool found = anyHolds(kept, before) || anyHolds(inVolumeTrash, before);
    EXPECT_TRUE(found) << "the previous file was lost";

    // Only this test's item leaves the shared volume trash.
    for (const auto& path : inVolumeTrash) {
        if (readFile(path) != before) continue;
        std::string item = platform::lastComponent(path);
        EXPECT_EQ(platform::removeFile(path), 0);
        EXPECT_EQ(platform::removeFile(volumeTrash + "/info/" + item + ".trashinfo"), 0);
    }
}

std::string caseName(const ::testing::TestParamInfo<ReplaceCrashTest::ParamType>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = std::get<0>(info.param); *c; ++c) {
        if (*c == '-') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(*c)) : *c;
        upper = false;
    }
    return name + (std::string(std::get<1>(info.param)).empty() ? "OnDisk" : "InMemory");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ReplaceCrashTest,
                         ::testing::Combine(::testing::ValuesIn(steps), ::testing::ValuesIn(volumes)), caseName);

// The next replacement beside a killed one settles what it left: the working
// folder goes, the previous file goes back to a free name or to the Trash, and
// the name keeps the whole file it held.
class ReplaceSweepTest : public ::testing::TestWithParam<std::tuple<const char*, const char*, bool>> {};

TEST_P(ReplaceSweepTest, TheNextReplacementBesideItLeavesNoWorkingFolderAndLosesNothing) {
    auto [step, volume, hold] = GetParam();
    if (*volume && !vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm here";
    TempDir home;
    TempDir folder(volume);
    std::string name = folder / "notes.txt";
    std::string before = folder.path() + contents('a', 300000);
    std::string after = contents('K', 200000);
    writeFile(name, before);
    writeFile(home / "new-text", after);
    std::vector<std::string> environment = {"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data", "LC_ALL=C"};
    std::vector<std::string> args = {name, home / "new-text", step};
    if (hold) args.push_back("hold");
    ChildProcess killed(programPath("hands_files_replace_helper"), args, ChildProcess::Options{environment, ""});
    ASSERT_EQ(killed.readLine(60), "paused " + std::string(step)) << killed.stderrText();
    killed.kill(SIGKILL);
    ASSERT_EQ(killed.wait(60), 128 + SIGKILL);

    writeFile(folder / "other.txt", "other");
    ChildProcess executor(programPath("hands-executor"), {}, ChildProcess::Options{environment, ""});
    platform::Json request = {
        {"version", 1},
        {"id", "w"},
        {"method", "hands"},
        {"params",
         {{"op", "files"},
          {"files", {{"op", "write_text"}, {"path", folder / "other.txt"}, {"text", "other, again"}, {"replace", true}}}}}};
    ASSERT_TRUE(executor.writeLine(request.dump()));
    auto reply = executor.readLine(60);
    ASSERT_TRUE(reply) << executor.stderrText();
    EXPECT_TRUE(platform::Json::parse(*reply)["ok"].get<bool>()) << *reply;
    executor.closeStdin();
    EXPECT_EQ(executor.wait(60), 0);

    auto entries = platform::folderEntries(folder.path());
    ASSERT_TRUE(entries.ok());
    for (const auto& entry : entries.value()) EXPECT_FALSE(entry.starts_with(".vesk-")) << entry;
    std::string s(step);
    bool landed = s == "landed" || s == "trashed" || s == "ended" || (s == "held" && !hold);
    EXPECT_EQ(readFile(name), landed ? after : before);

    auto homeTrash = filesBeneath(home / "data/Trash/files");
    std::string volumeTrash = std::string(volume) + "/.Trash-" + std::to_string(getuid());
    std::vector<std::string> inVolumeTrash;
    if (*volume) inVolumeTrash = filesBeneath(volumeTrash + "/files");
    EXPECT_TRUE(readFile(name) == before || anyHolds(homeTrash, before) || anyHolds(inVolumeTrash, before))
        << "the previous file was lost";
    for (const auto& path : inVolumeTrash) {
        if (readFile(path) != before) continue;
        std::string item = platform::lastComponent(path);
        EXPECT_EQ(platform::removeFile(path), 0);
        EXPECT_EQ(platform::removeFile(volumeTrash + "/info/" + item + ".trashinfo"), 0);
    }
}

std::string sweepCaseName(const ::testing::TestParamInfo<ReplaceSweepTest::ParamType>& info) {
    std::string name = caseName(
        ::testing::TestParamInfo<ReplaceCrashTest::ParamType>({std::get<0>(info.param), std::get<1>(info.param)}, info.index));
    return name + (std::get<2>(info.param) ? "Holding" : "Swapping");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ReplaceSweepTest,
                         ::testing::Combine(::testing::ValuesIn(steps), ::testing::ValuesIn(volumes), ::testing::Bool()),
                         sweepCaseName);

// SIGTERM while a replacement has its new file ready beside the name: the executor
// cancels it as at the end of its input, so the previous file keeps its name,
// the working folder goes and the executor exits cleanly.
TEST(ReplaceCrashTestEnd, SigtermDuringAReplacementLeavesNoWorkingFolder) {
    TempDir home;
    TempDir folder;
    std::string name = folder / "notes.txt";
    writeFile(name, "before");
    ChildProcess executor(programPath("hands-executor-pausing"), {},
                          ChildProcess::Options{{"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data"}, ""});
    platform::Json request = {
        {"version", 1},
        {"id", "w"},
        {"method", "hands"},
        {"params", {{"op", "files"}, {"files", {{"op", "write_text"}, {"path", name}, {"text", "after"}, {"replace", true}}}}}};
    ASSERT_TRUE(executor.writeLine(request.dump()));
    // The new file waits in the working folder beside the name.
    bool ready = false;
    for (int tries = 0; tries < 30000 && !ready; ++tries) {
        for (const auto& path : filesBeneath(folder.path()))
            if (path != name && readFile(path) == "after") ready = true;
        if (!ready) usleep(1000);
    }
    ASSERT_TRUE(ready);
    executor.kill(SIGTERM);
    auto reply = executor.readLine(60);
    ASSERT_TRUE(reply) << executor.stderrText();
    EXPECT_EQ(platform::Json::parse(*reply)["error"]["code"], "cancelled") << *reply;
    EXPECT_EQ(executor.wait(60), 0);
    EXPECT_EQ(readFile(name), "before");
    EXPECT_EQ(platform::folderEntries(folder.path()).value(), std::vector<std::string>{"notes.txt"});
}

TEST(ReplaceCrashTestEnd, AnUninterruptedRunLeavesTheNewFileAndNoWorkingFolder) {
    TempDir home;
    TempDir folder;
    std::string name = folder / "notes.txt";
    writeFile(name, "before");
    writeFile(home / "new-text", "after");
    ChildProcess child(programPath("hands_files_replace_helper"), {name, home / "new-text", "none"},
                       ChildProcess::Options{{"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data"}, ""});
    auto line = child.readLine(60);
    ASSERT_TRUE(line && line->starts_with("done ")) << line.value_or("") << child.stderrText();
    EXPECT_EQ(child.wait(60), 0);
    EXPECT_EQ(readFile(name), "after");
    auto names = platform::folderEntries(folder.path());
    EXPECT_EQ(names.value(), std::vector<std::string>{"notes.txt"});
}

} // namespace

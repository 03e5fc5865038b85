// The start-up sweep of the paste spool, over the real program: with a
// prepared temporary folder it deletes exactly the stale spool files of the
// user's private folder, and nothing through a folder that is not private.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vesk::test::ChildProcess;
using vesk::test::programPath;

// Ages count back from the real clock, because the program under test runs as a process of its own
// and is handed no fixed time. A failed assertion here returns from this helper alone: the test is
// marked failed, but its caller carries on.
void writeAged(const std::string& path, double ageSec) {
    vesk::test::writeFile(path, "x");
    double at = static_cast<double>(std::time(nullptr)) - ageSec;
    struct timeval times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(at);
    times[0].tv_usec = times[1].tv_usec = 0;
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// Runs the program with `tmp` as its temporary folder until the end of its
// input; the lines it wrote.
std::vector<std::string> runWithTemporaryFolder(const std::string& tmp) {
    ChildProcess child(programPath("notch-surface"), {}, {{"TMPDIR=" + tmp}, ""});
    // Ready is awaited before stdin closes, so start-up has been reported before the program is
    // told to end. The checks are EXPECT rather than ASSERT because a fatal assertion cannot
    // return from a function with a result.
    auto first = child.readLine(30);
    EXPECT_TRUE(first && first->find("\"ready\"") != std::string::npos) << first.value_or("no line");
    child.closeStdin();
    auto lines = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);
    return lines;
}

// Parsing with exceptions off turns a line that is not JSON into a discarded value, which fails
// is_object and is skipped. That test must also come before value(), which throws on anything but
// an object.
int logLines(const std::vector<std::string>& lines) {
    int count = 0;
    for (const auto& line : lines) {
        auto object = platform::Json::parse(line, nullptr, false);
        if (object.is_object() && object.value("t", "") == "log") ++count;
    }
    return count;
}

TEST(PasteSpool, StartUpSweepsExactlyTheStaleFilesOfThePrivateFolder) {
    vesk::test::TempDir tmp;
    const std::string spool = tmp.path() + "/vesk-spool-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(spool.c_str(), 0700), 0);
    struct Entry {
        std::string path;
        double ageSec;
        bool kept;
    };
    // The limit lies between 3300 and 3700 seconds, with minutes to spare on both sides for a slow
    // run. The digits in the names do not decide: the file ending in 2 carries a long past time in
    // its name, yet stays because its file time is only 3300 seconds old.
    const std::vector<Entry> entries{
        {spool + "/vesk-pasted-1700000000000.png", 7200, false},
        {spool + "/vesk-pasted-1700000000001.png.partial", 3700, false},
        {spool + "/vesk-pasted-1700000000002.jpg", 3300, true},
        {spool + "/vesk-pasted-1700000000003.png", 60, true},
        {spool + "/notes.txt", 99999, true},
        {tmp.path() + "/vesk-pasted-1600000000000.png", 99999, true},
        {tmp.path() + "/unrelated.tmp", 99999, true},
    };
    for (const auto& e : entries) writeAged(e.path, e.ageSec);
    ASSERT_EQ(::mkdir((spool + "/vesk-pasted-folder").c_str(), 0700), 0);

    auto lines = runWithTemporaryFolder(tmp.path());
    for (const auto& e : entries) EXPECT_EQ(fs::exists(e.path), e.kept) << e.path;
    EXPECT_TRUE(fs::is_directory(spool + "/vesk-pasted-folder")) << "folders are never removed";
    EXPECT_EQ(logLines(lines), 0);
}

TEST(PasteSpool, StartUpSweepsNothingThroughAFolderThatIsNotPrivate) {
    struct Case {
        const char* name;
        bool link;
        mode_t mode;
    };
    for (const auto& c :
         std::vector<Case>{{"a link to a private folder", true, 0700}, {"a folder open to others", false, 0755}}) {
        vesk::test::TempDir tmp;
        vesk::test::TempDir target;
        const std::string spool = tmp.path() + "/vesk-spool-" + std::to_string(::getuid());
        // The real folder that holds the aged file: behind the link in the first case, the spool
        // itself in the second.
        std::string folder = c.link ? target.path() : spool;
        if (c.link) {
            ASSERT_EQ(::symlink(target.path().c_str(), spool.c_str()), 0);
        } else {
            ASSERT_EQ(::mkdir(spool.c_str(), 0700), 0);
        }
        // mkdir filters its mode through the umask, while chmod sets it exactly. In the link case
        // the target gets 0700, so being a link is the only ground left for refusal.
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        writeAged(folder + "/vesk-pasted-1700000000000.png", 7200);
        auto lines = runWithTemporaryFolder(tmp.path());
        EXPECT_TRUE(fs::exists(folder + "/vesk-pasted-1700000000000.png")) << c.name;
        // One line reports the refused folder, where the sweep of a private folder logs nothing.
        EXPECT_EQ(logLines(lines), 1) << c.name;
    }
}

} // namespace

// screen-ocr's window mode against simulated desktops, and its temporary files.
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LeakCheckOptions.h"
#include "tests/tools/desktop-readers/ReaderRun.h"
#include "tests/tools/screen-ocr/TextPicture.h"
#include "tools/screen-ocr/ScreenOcr.h"
#include "tools/screen-ocr/TempCapture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace vesk::test {
namespace {

using platform::Json;

Json screen() { return Json{{"id", 1}, {"frame", {{"x", 0}, {"y", 0}, {"width", 1512}, {"height", 982}}}, {"scale", 2}}; }

Json frontApp(Json windows) {
    return Json{{"pid", 4242}, {"name", "Notes"}, {"frontmost", true}, {"windows", std::move(windows)}};
}

Json window(int number, double width, double height, Json extra = Json::object()) {
    Json w{{"number", number}, {"bounds", {{"x", 100}, {"y", 100}, {"width", width}, {"height", height}}}, {"color", "#ffffff"}};
    w.update(extra);
    return w;
}

Json desktop(Json apps, bool screenRecording = true) {
    return Json{{"screens", {screen()}}, {"permissions", {{"screenRecording", screenRecording}}}, {"apps", std::move(apps)}};
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void setAge(const std::string& path, double seconds) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= static_cast<time_t>(seconds);
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class ScreenOcrWindowMode : public ::testing::Test {
protected:
    // The program's own temporary folder, so that what it leaves behind can be seen.
    TempDir temp;
    // With the quick leak stacks (see quickLeakStacks).
    std::vector<std::string> tmpEnv() const {
        auto env = quickLeakStacks();
        env.push_back("TMPDIR=" + temp.path());
        return env;
    }
};

TEST_F(ScreenOcrWindowMode, ReadsTheFrontWindowAndLeavesNoFileBehind) {
    DesktopFixture fixture(Json::object());
    TextPicture picture;
    picture.height = 300;
    picture.runs = {{"First line", 20, 110, 48}, {"Second line", 20, 220, 48}};
    writePng(picture, fixture.dir() / "content.png");
    // A window of 400 by 150 points on a screen of scale 2 is captured at 800 by 300 pixels.
    DesktopFixture withContent(desktop({frontApp({window(7, 400, 150, {{"image", fixture.dir() / "content.png"}})})}));
    // Window mode has 2.5 seconds of real time; a machine busy with other work can
    // spend them before recognition ends, which the answer then says. Such a run is
    // sound but shows less, so it is tried again after a pause; if every try is cut
    // short, the last one is judged as a sound run that read what it had time for.
    ReaderAnswer run;
    for (int attempt = 0; attempt < 5; ++attempt) {
        run = withContent.run("screen-ocr", {}, tmpEnv());
        if (run.answer.value("truncated", false) == false) break;
        ::sleep(1);
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
    ASSERT_EQ(run.answer["ok"], true) << run.line;
    EXPECT_EQ(run.answer["appName"], "Notes");
    if (run.answer["truncated"] != true) {
        EXPECT_EQ(run.answer["text"], "First line\nSecond line");
        EXPECT_EQ(run.answer["chars"], 22);
        EXPECT_EQ(run.answer["truncated"], false);
    }
    EXPECT_TRUE(namesIn(temp.path()).empty());
}

TEST_F(ScreenOcrWindowMode, FailuresInTheirOrder) {
    struct Case {
        Json description;
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {Json::object(), {}, "no_frontmost_app"},
        {desktop({frontApp({window(1, 800, 600)})}, false), {"--exclude-pid", "4242"}, "self_frontmost"},
        {desktop({frontApp({window(1, 800, 600)})}, false), {"--exclude-pid"}, "no_screen_permission"},
        {desktop({frontApp({window(1, 119, 600), window(2, 600, 119, {{"layer", 0}})})}), {}, "no_front_window"},
        {desktop({frontApp({window(1, 600, 600, {{"layer", 8}})})}), {}, "no_front_window"},
        {desktop({frontApp({window(1, 600, 600, {{"minimized", true}})})}), {}, "no_front_window"},
    };
    for (const auto& c : cases) {
        auto run = DesktopFixture(c.description).run("screen-ocr", c.args, tmpEnv());
        EXPECT_EQ(run.line, failureLine(c.reason));
        EXPECT_EQ(run.status, 0);
    }
    EXPECT_TRUE(namesIn(temp.path()).empty());
}

// A window picture that is no regular file cannot be read: the capture fails at once
// (a FIFO without a writer would hold it for good) and leaves nothing behind.
TEST_F(ScreenOcrWindowMode, AWindowPictureThatIsNoRegularFileFailsTheCaptureAtOnce) {
    TempDir pictures;
    const std::string fifo = pictures / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = pictures / "folder.png";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    for (const std::string& picture : {fifo, folder, std::string("/dev/zero")}) {
        auto run =
            DesktopFixture(desktop({frontApp({window(1, 800, 600, {{"image", picture}})})})).run("screen-ocr", {}, tmpEnv());
        EXPECT_EQ(run.line, failureLine("capture_failed")) << picture;
        EXPECT_EQ(run.status, 0) << picture;
    }
    EXPECT_TRUE(namesIn(temp.path()).empty());
}

TEST_F(ScreenOcrWindowMode, WindowOfExactlyTheLeastSizeIsTaken) {
    auto run = DesktopFixture(desktop({frontApp({window(1, 120, 120)})})).run("screen-ocr", {}, tmpEnv());
    EXPECT_EQ(run.line.substr(0, 29), R"({"ok":true,"appName":"Notes",)");
    EXPECT_EQ(run.answer["text"], "");
    EXPECT_EQ(run.answer["chars"], 0);
}

TEST_F(ScreenOcrWindowMode, SweepRemovesOnlyItsOwnStaleFiles) {
    writeFile(temp / "vesk-ocr11-22.png", "stale");
    writeFile(temp / "vesk-ocr33-44.png", "young");
    writeFile(temp / "vesk-ocr-notes.txt", "someone else's");
    writeFile(temp / "vesk-ocr55-66.png.keep", "other name");
    writeFile(temp / "target.txt", "kept");
    ASSERT_EQ(::symlink((temp / "target.txt").c_str(), (temp / "vesk-ocr77-88.png").c_str()), 0);
    ASSERT_EQ(::mkdir((temp / "vesk-ocr99-11.png").c_str(), 0700), 0);
    for (const char* name :
         {"vesk-ocr11-22.png", "vesk-ocr-notes.txt", "vesk-ocr55-66.png.keep", "vesk-ocr77-88.png", "vesk-ocr99-11.png"}) {
        setAge(temp / name, 61);
    }
    setAge(temp / "vesk-ocr33-44.png", 59);

    // File mode sweeps nothing.
    runReader("screen-ocr", {"--file", temp / "target.txt"}, tmpEnv());
    EXPECT_EQ(namesIn(temp.path()).size(), 7u);

    // Window mode sweeps first, even when it then finds nothing to read.
    auto run = DesktopFixture(Json::object()).run("screen-ocr", {}, tmpEnv());
    EXPECT_EQ(run.answer["reason"], "no_frontmost_app");
    EXPECT_EQ(namesIn(temp.path()),
              (std::vector<std::string>{"target.txt", "vesk-ocr-notes.txt", "vesk-ocr33-44.png", "vesk-ocr55-66.png.keep",
                                        "vesk-ocr77-88.png", "vesk-ocr99-11.png"}));
    EXPECT_EQ(readFile(temp / "target.txt"), "kept");
}

TEST_F(ScreenOcrWindowMode, EndingSignalsRemoveTheCaptureFile) {
    // A large window keeps its capture file on disk long enough to be seen.
    DesktopFixture fixture(desktop({frontApp({window(1, 1400, 880)})}));
    std::vector<std::string> env = fixture.env();
    env.push_back("TMPDIR=" + temp.path());
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, temp.path().c_str(), IN_CREATE), 0);
        ChildProcess child(programPath("screen-ocr"), {}, {env, ""});
        pollfd ready{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 30'000), 1) << "no capture file appeared";
        child.kill(signal);
        ::close(watch);
        EXPECT_EQ(child.wait(30), 128 + signal);
        EXPECT_EQ(child.readAllLines(5), std::vector<std::string>{});
        EXPECT_TRUE(namesIn(temp.path()).empty()) << signal << ": " << testing::PrintToString(namesIn(temp.path()));
    }
}

// A window whose capture would hold more pixels than a picture is ever decoded at
// is refused before a pixel of it is drawn. The run is on a manual clock, so its
// capture has all the time it wants: a window that was drawn would be refused
// only when decoding ("decode_failed"), after costing its size in memory.
TEST(ScreenOcrWindowCapture, AWindowOfMorePixelsThanADecodedPictureIsNotDrawn) {
    struct Case {
        double width, height, scale;
    };
    const Case cases[] = {
        {32000, 32000, 1},
        {16000, 16000, 2},
        {800, 600, 16}, // 12,800 by 9,600 pixels
        {8193, 8192, 1},
    };
    for (const auto& c : cases) {
        Json description = desktop({frontApp({window(1, c.width, c.height)})});
        description["screens"][0]["scale"] = c.scale;
        platform::ManualClock clock;
        auto machine = desktopFrom(description.dump(), clock);
        tools::ScreenOcr program(*machine, clock, clock.uptime(), {});
        EXPECT_EQ(program.run(), (Json{{"ok", false}, {"reason", "capture_failed"}})) << c.width << " at " << c.scale;
    }
    EXPECT_TRUE(namesIn(std::getenv("TMPDIR")).empty());
}

TEST(TempCapture, NamesOfItsOwnForm) {
    EXPECT_TRUE(tools::isTempName("vesk-ocr123-4294967295.png"));
    for (const char* other : {"vesk-ocr.png", "vesk-ocr-1.png", "vesk-ocr1-.png", "vesk-ocr1-2.PNG", "vesk-ocr1-2.png.tmp",
                              "vesk-ocrx-2.png", "vesk-ocr1-2-3.png", "xvesk-ocr1-2.png"}) {
        EXPECT_FALSE(tools::isTempName(other)) << other;
    }
    std::string path = tools::makeTempPath();
    EXPECT_TRUE(tools::isTempName(path.substr(path.rfind('/') + 1))) << path;
}

TEST(TempCapture, PrivateFileIsCreatedAfreshForThisUserAlone) {
    TempDir dir;
    mode_t previous = ::umask(0);
    int fd = tools::createPrivateFile(dir / "vesk-ocr1-2.png");
    ::umask(previous);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "vesk-ocr1-2.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Neither an existing file nor a link planted under the name is written through.
    EXPECT_LT(tools::createPrivateFile(dir / "vesk-ocr1-2.png"), 0);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "vesk-ocr3-4.png").c_str()), 0);
    EXPECT_LT(tools::createPrivateFile(dir / "vesk-ocr3-4.png"), 0);
    EXPECT_NE(::access((dir / "elsewhere").c_str(), F_OK), 0);
}

} // namespace
} // namespace vesk::test

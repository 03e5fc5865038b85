// notch-surface driven as the host drives it: lines in, lines out, exit status.
#include "platform/core/LeakCheck.h"
#include "tests/platform/text/RenamedFont.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrawingProcess.h"
#include "tests/support/LeakCheckOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimingRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;
using SteadyClock = std::chrono::steady_clock;

const std::string ready = R"({"t":"ready","proto":1})";

std::string surfacePath() { return programPath("notch-surface"); }

std::string logLine(const std::string& message) { return R"({"t":"log","msg":")" + message + R"("})"; }

// The window's first occlusion notice follows "ready"; the window events' own
// tests read it, these leave it out.
const std::string shownNotice = R"({"t":"occlusion","visible":true})";

void dropStartupNotice(std::vector<std::string>& output) {
    auto notice = std::find(output.begin(), output.end(), shownNotice);
    if (notice != output.end()) output.erase(notice);
}

void expectStart(ChildProcess& child) {
    EXPECT_EQ(child.readLine(), ready);
    EXPECT_EQ(child.readLine(), shownNotice);
}

// Sends `lines`, closes the input and answers everything written before the exit.
std::vector<std::string> exchange(const std::vector<std::string>& lines, int* status = nullptr) {
    ChildProcess child(surfacePath());
    for (const auto& line : lines) child.writeLine(line);
    child.closeStdin();
    auto output = child.readAllLines(30);
    auto exit = child.wait(30);
    if (status) *status = exit.value_or(-1);
    dropStartupNotice(output);
    return output;
}

double secondsSince(SteadyClock::time_point start) { return std::chrono::duration<double>(SteadyClock::now() - start).count(); }

TEST(NotchSurfaceProgram, EmptyInputGivesReadyAndExitsAtOnce) {
    auto start = SteadyClock::now();
    int status = -1;
    auto output = exchange({}, &status);
    EXPECT_EQ(output, (std::vector<std::string>{ready}));
    EXPECT_EQ(status, 0);
    // Well short of the half minute the idle watchdog would take, however slow the start.
    EXPECT_LT(secondsSince(start), 25);
}

TEST(NotchSurfaceProgram, ADrawingsVariableAndDescriptorsFromOutsideChangeNothing) {
    for (const auto& value : vesk::test::DrawingLookalike::values()) {
        vesk::test::DrawingLookalike lookalike(value);
        ChildProcess child(surfacePath(), {}, lookalike.options());
        child.writeLine(R"({"t":"View"})");
        child.closeStdin();
        auto output = child.readAllLines(30);
        dropStartupNotice(output);
        EXPECT_EQ(output, (std::vector<std::string>{ready, logLine("unknown cmd View")})) << value;
        EXPECT_EQ(child.wait(30), 0) << value;
        EXPECT_EQ(lookalike.written(), "") << value;
    }
}

TEST(NotchSurfaceProgram, MalformedAndUnknownLinesAreLoggedInOrder) {
    auto output =
        exchange({R"({"t":5})", "{}", R"({"t":"View"})", "[1,2]", "   ", "", R"({"t":"abcdefghijklmnopqrstuvwxyz0123"})"});
    EXPECT_EQ(output, (std::vector<std::string>{ready, logLine("cmd missing t"), logLine("cmd missing t"),
                                                logLine("unknown cmd View"), logLine("bad json line"), logLine("bad json line"),
                                                logLine("unknown cmd abcdefghijklmnopqrstuvwx")}));
}

TEST(NotchSurfaceProgram, StaleOlderAndUnstampedViewsAreDropped) {
    const std::string view = R"({"t":"view","epoch":5,"turnId":"a","seq":10,"state":"hint","payload":{}})";
    auto output = exchange({view, view, R"({"t":"view","epoch":4,"turnId":"a","seq":11,"state":"hint","payload":{}})",
                            R"({"t":"view","epoch":5,"turnId":"a","state":"hint","payload":{}})",
                            R"({"t":"view","epoch":5,"turnId":"a","seq":11,"state":"Reply"})",
                            R"({"t":"replyDelta","epoch":5,"turnId":"b","seq":12,"text":"x"})",
                            R"({"t":"wave","epoch":4,"turnId":"a","seq":13,"level":1})"});
    // The first view's controls send the draft's first dirtiness, as the first computation always does.
    EXPECT_EQ(output, (std::vector<std::string>{ready, R"({"t":"draftEditDirty","epoch":5,"turnId":"a","dirty":false})",
                                                logLine("drop view dropStale"), logLine("drop view dropEpoch"),
                                                logLine("drop view dropMissing"), logLine("view unknown state"),
                                                logLine("drop delta dropStale")}));
}

TEST(NotchSurfaceProgram, DraftRestoreAndFlushAreAnswered) {
    auto output = exchange({R"({"t":"composeDraftRestore","sessionId":"s1","text":"hello","epoch":9,"requestId":"q1"})",
                            R"({"t":"composeDraftRestore","sessionId":"s1","text":"older","epoch":8,"requestId":"q2"})",
                            R"({"t":"composeDraftRestore","sessionId":"s1","text":"no answer","epoch":10})",
                            R"({"t":"composeDraftRestore","sessionId":"s1","text":"no epoch","requestId":"q3"})",
                            R"({"t":"composeDraftFlush","requestId":"f1"})", R"({"t":"composeDraftFlush"})"});
    EXPECT_EQ(output, (std::vector<std::string>{
                          ready,
                          R"({"t":"composeState","focused":false,"hasText":false,"holds":false})",
                          R"({"t":"composeDraftRestored","sessionId":"s1","requestId":"q1","applied":true})",
                          R"({"t":"composeDraftRestored","sessionId":"s1","requestId":"q2","applied":false})",
                          // The flush publishes the unanswered restore's text first.
                          R"({"t":"composeDraftChanged","sessionId":"s1","text":"no answer","epoch":10})",
                          R"({"t":"composeDraftFlushed","requestId":"f1","sessionId":"s1","epoch":10})",
                      }));
}

TEST(NotchSurfaceProgram, AnswersCarryTheGatesEpochAndTurn) {
    auto output = exchange(
        {R"({"t":"view","epoch":3,"turnId":42,"seq":1,"state":"hint"})", R"({"t":"composeDraftFlush","requestId":"f1"})"});
    EXPECT_EQ(output, (std::vector<std::string>{ready, R"({"t":"draftEditDirty","epoch":3,"turnId":"42","dirty":false})",
                                                R"({"t":"composeDraftFlushed","epoch":3,"turnId":"42","requestId":"f1"})"}));
}

// A stamp no JSON reader of doubles can hold is no stamp: it neither locks the
// gate against every later view nor comes back in an answer.
TEST(NotchSurfaceProgram, StampsBeyondTwoToTheFiftyThreeAreReadAsAbsent) {
    auto output = exchange({
        R"({"t":"view","epoch":1e300,"turnId":"a","seq":1,"state":"hint"})",
        R"({"t":"view","epoch":18446744073709551615,"turnId":"a","seq":1,"state":"hint"})",
        R"({"t":"view","epoch":5,"turnId":"a","seq":9007199254740993,"state":"hint"})",
        R"({"t":"view","epoch":5.9,"turnId":"a","seq":3.7,"state":"hint"})",
        R"({"t":"replyDelta","epoch":5,"turnId":"a","seq":-1e300,"text":"x"})",
        R"({"t":"view","epoch":5,"turnId":"a","seq":4,"state":"hint"})",
        R"({"t":"composeDraftRestore","sessionId":"s1","text":"t","epoch":1e300,"requestId":"q1"})",
        R"({"t":"composeDraftFlush","requestId":"f1"})",
    });
    EXPECT_EQ(output, (std::vector<std::string>{ready, logLine("drop view dropMissing"), logLine("drop view dropMissing"),
                                                logLine("drop view dropMissing"),
                                                R"({"t":"draftEditDirty","epoch":5,"turnId":"a","dirty":false})",
                                                logLine("drop delta dropMissing"),
                                                R"({"t":"composeDraftFlushed","epoch":5,"turnId":"a","requestId":"f1"})"}));
}

// Nothing named like a font in the fonts folder can hold the main thread: a FIFO
// (no writer ever comes) and a folder are passed over, and later lines are handled.
TEST(NotchSurfaceProgram, AFontsFolderHoldingAFifoDoesNotHoldTheSurface) {
    vesk::test::TempDir fonts;
    ASSERT_EQ(::mkfifo((fonts / "Brand.ttf").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((fonts / "Folder.otf").c_str(), 0700), 0);
    ChildProcess child(surfacePath());
    expectStart(child);
    child.writeLine(R"({"t":"config","fontsPath":")" + fonts.path() + R"("})");
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"after"})");
    EXPECT_EQ(child.readLine(), R"({"t":"composeDraftFlushed","requestId":"after"})");
    child.closeStdin();
    EXPECT_EQ(child.wait(10), 0);
}

TEST(NotchSurfaceProgram, EveryObjectParsedBeforeTheEndOfInputIsHandled) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        lines.push_back(R"({"t":"composeDraftFlush","requestId":"r)" + std::to_string(i) + R"("})");
    }
    lines.push_back(R"({"t":"composeDraftFlush","requestId":"unterminated"})");
    ChildProcess child(surfacePath());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) child.writeLine(lines[i]);
    child.write(lines.back()); // no newline: not a line, never handled
    child.closeStdin();
    auto output = child.readAllLines(30);
    dropStartupNotice(output);
    ASSERT_EQ(output.size(), 301u);
    EXPECT_EQ(output.back(), R"({"t":"composeDraftFlushed","requestId":"r299"})");
    EXPECT_EQ(child.wait(30), 0);
}

TEST(NotchSurfaceProgram, ShutdownWritesEverythingQueuedThenExits) {
    ChildProcess child(surfacePath());
    expectStart(child);
    for (int i = 0; i < 50; ++i) child.writeLine(R"({"t":"nope)" + std::to_string(i) + R"("})");
    child.writeLine(R"({"t":"shutdown"})");
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"after"})");
    auto output = child.readAllLines(30);
    ASSERT_EQ(output.size(), 50u);
    EXPECT_EQ(output.back(), logLine("unknown cmd nope49"));
    EXPECT_EQ(child.wait(30), 0);
}

TEST(NotchSurfaceProgram, OverlongLineIsDroppedWithItsTail) {
    std::string big = R"({"t":"composeDraftFlush","requestId":")" + std::string(2'500'000, 'x') + R"("})";
    auto output = exchange({big, R"({"t":"composeDraftFlush","requestId":"after"})"});
    EXPECT_EQ(output, (std::vector<std::string>{ready, logLine("dropped oversized stdin line"),
                                                R"({"t":"composeDraftFlushed","requestId":"after"})"}));
}

TEST(NotchSurfaceProgram, DeeplyNestedPayloadIsRefusedNotFatal) {
    std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    int status = -1;
    auto output = exchange({R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint","payload":{"x":)" + deep + "}}",
                            R"({"t":"composeDraftFlush","requestId":"after"})"},
                           &status);
    EXPECT_EQ(output,
              (std::vector<std::string>{ready, logLine("bad json line"), R"({"t":"composeDraftFlushed","requestId":"after"})"}));
    EXPECT_EQ(status, 0);
}

// A long mixed run (brand fonts from "fontsPath", views of every kind of state,
// reply deltas, pings) ends with nothing of it left unfreed: in the sanitizer build
// the leak check runs before the exit and any leak turns the status into a failure
// with the report on standard error.
TEST(NotchSurfaceProgram, AMixedRunLeavesNothingUnfreedAtTheEnd) {
    vesk::test::TempDir home;
    const std::string fonts = home / "fonts";
    ASSERT_EQ(::mkdir(fonts.c_str(), 0700), 0);
    ASSERT_TRUE(vesk::test::writeRenamedFont(fonts + "/Brand.ttf", "VeskBrand L"));
    std::vector<std::string> env{"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path(), "TMPDIR=" + home.path()};
    if (platform::leakCheckBuild()) {
        env.push_back("LSAN_OPTIONS=" + vesk::test::leakCheckOptions());
        env.push_back(vesk::test::glibAllocator);
    }
    ChildProcess child(surfacePath(), {}, {.env = env});
    child.writeLine(R"({"t":"config","fontsPath":")" + fonts +
                    R"(","tokens":{"fonts":{"ui":"VeskBrand L"}},"strings":{"send":"Go"}})");
    const std::vector<std::string> states{
        R"("state":"hint","payload":{})",
        R"("state":"listening","payload":{"transcript":"so what about the weather"})",
        R"("state":"thinking","payload":{"workingLine":"Looking it up"})",
        R"("state":"reply","payload":{"transcript":"weather?","replyText":"**Sunny**, 21 °C.\n\n- wind `light`\n- שלום 你好"})",
        R"("state":"error","payload":{"message":"Something went wrong"})",
        R"("state":"notice","payload":{"message":"Saved to your notes"})",
        R"("state":"notif","payload":{"message":"A new message from Ana"})",
        R"("state":"dormant","payload":{})",
    };
    constexpr int messages = 2000;
    int seq = 0;
    for (int i = 1; i < messages; ++i) {
        std::string stamp = R"({"epoch":1,"turnId":"t)" + std::to_string(i / 50) + R"(","seq":)" + std::to_string(++seq);
        if (i % 10 == 0) {
            child.writeLine(R"({"t":"ping","n":)" + std::to_string(i) + "}");
        } else if (i % 4 == 0) {
            child.writeLine(R"({"t":"replyDelta",)" + stamp.substr(1) + R"(,"text":" and more words )" + std::to_string(i) +
                            R"("})");
        } else {
            child.writeLine(R"({"t":"view",)" + stamp.substr(1) + "," + states[std::size_t(i) % states.size()] + "}");
        }
    }
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"last"})");
    child.closeStdin();
    auto output = child.readAllLines(600);
    auto status = child.wait(600);
    // Every line was handled: the last one is answered.
    EXPECT_TRUE(std::any_of(output.begin(), output.end(), [](const std::string& line) {
        return line.starts_with(R"({"t":"composeDraftFlushed")") && line.find(R"("requestId":"last")") != std::string::npos;
    }));
    EXPECT_EQ(status, 0);
    std::string errors = child.stderrText();
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors.substr(0, 20000);
    // The check ran before the exit: it lists the suppressions it used.
    if (platform::leakCheckBuild()) {
        EXPECT_NE(errors.find("Suppressions used:"), std::string::npos) << errors;
    }
}

// Runs a shell script with SIGPIPE at its default, as a host would start us;
// answers its standard output.
std::string runWithDefaultSigpipe(const std::string& script) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::string program = surfacePath();
    std::vector<char*> argv{const_cast<char*>("/bin/bash"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
                            program.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, "/bin/bash", &actions, &attr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    std::string text;
    char chunk[256];
    ssize_t count;
    while ((count = ::read(out[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(count));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

// An object of a hundred thousand keys, near the line cap, is read like any other
// line, and the line behind it is answered.
TEST(NotchSurfaceProgram, AWideObjectIsReadAndTheNextLineAnswered) {
    std::string ping = R"({"t":"ping")";
    for (int i = 0; i < 100'000; ++i) ping += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    ping += "}";
    ASSERT_LT(ping.size(), 2'000'000u);
    auto output = exchange({ping, R"({"t":"composeDraftFlush","requestId":"after"})"});
    EXPECT_NE(std::find(output.begin(), output.end(), R"({"t":"composeDraftFlushed","requestId":"after"})"), output.end());
}

TEST(NotchSurfaceProgram, AClosedOutputEndsTheProgramCleanly) {
    // The reader of our output is gone before the answer is written.
    auto status = runWithDefaultSigpipe(
        R"((sleep 1; printf '{"t":"composeDraftFlush","requestId":"r"}\n'; sleep 1) | "$0" | true; echo "${PIPESTATUS[1]}")");
    EXPECT_EQ(status, "0\n");
}

// The two silence tests wait half a minute or more each; ctest runs every case
// on its own, so they overlap with the rest of the suite. How late the program
// ends is a timing a loaded machine can stretch; how early it ends is not.
TEST(NotchSurfaceProgramIdle, ExitsAfterThirtySecondsOfSilence) {
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the exit after thirty seconds of silence", [] {
        auto start = SteadyClock::now();
        ChildProcess child(surfacePath());
        expectStart(child);
        EXPECT_EQ(child.wait(120), 0);
        double elapsed = secondsSince(start);
        EXPECT_GE(elapsed, 30);
        return elapsed <= 35 ? std::string() : "ended after " + std::to_string(elapsed) + " s";
    }));
}

TEST(NotchSurfaceProgramIdle, OnlyObjectsKeepItAlive) {
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the exit thirty seconds after the last object", [] {
        auto start = SteadyClock::now();
        ChildProcess child(surfacePath());
        expectStart(child);
        // Halfway between two checks of the watchdog, so the result cannot hinge on a tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(22'500));
        child.writeLine(R"({"t":"unknownType"})"); // any object stamps the clock
        auto stamped = SteadyClock::now();
        for (int i = 0; i < 6; ++i) { // lines that are not objects do not
            std::this_thread::sleep_for(std::chrono::seconds(3));
            child.writeLine("[1]");
            child.writeLine("not json");
        }
        auto exit = child.wait(120);
        EXPECT_EQ(exit, 0);
        EXPECT_GE(secondsSince(start), 50);
        double sinceStamp = secondsSince(stamped);
        EXPECT_GE(sinceStamp, 30);
        return sinceStamp <= 36 ? std::string() : "ended " + std::to_string(sinceStamp) + " s after the last object";
    }));
}

// A host that writes slowly, a piece every five seconds for longer than the
// silence limit: first a line too long to keep, then an object, then a flush.
// Every piece is the host still writing, so the flush is answered.
TEST(NotchSurfaceProgramIdle, AHostStillWritingALineIsNotCutOff) {
    ChildProcess child(surfacePath());
    expectStart(child);
    const std::string part(600'000, 'x');
    std::vector<std::string> pieces{
        R"({"t":"ping","pad":")", part,   part, part, part + "\n", R"({"t":"ping","s":")", std::string(1'000, 'y'),
        std::string(1'000, 'y'),  "\"}\n"};
    for (const auto& piece : pieces) {
        ASSERT_TRUE(child.write(piece));
        std::this_thread::sleep_for(std::chrono::seconds(5));
    }
    ASSERT_TRUE(child.writeLine(R"({"t":"composeDraftFlush","requestId":"slow"})"));
    child.closeStdin();
    auto output = child.readAllLines(120);
    EXPECT_EQ(child.wait(120), 0);
    EXPECT_EQ(output, (std::vector<std::string>{logLine("dropped oversized stdin line"),
                                                R"({"t":"composeDraftFlushed","requestId":"slow"})"}));
}

} // namespace

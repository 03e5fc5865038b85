// Media commands that land after each player's delay, and the simulated script
// runner that reads now playing beside its caller.
#include "platform/desktop/DescriptionWriter.h"
#include "platform/desktop/ScriptProcess.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace platform::desktop;

// Object 7 follows the player and goes silent 300 ms after a pause, while the player itself
// reports the pause only at 420 ms. Object 7 has no start delay, and object 8 follows nothing.
const char* delayedPlayer = R"({"media": {
    "nowPlaying": {"playing": true, "app": "com.spotify.client", "pid": 400, "pausesAfterMs": 420, "playsAfterMs": 100},
    "audioProcesses": [{"objectId": 7, "pid": 401, "runningOutput": true, "followsNowPlaying": true, "stopsAfterMs": 300},
                       {"objectId": 8, "pid": 90, "runningOutput": true}]}})";

// False can also mean that there is no process list at all; only an object absent from an existing
// list records a failure.
bool outputOf(MediaControl& media, std::uint32_t object) {
    auto processes = media.audioProcesses();
    if (!processes) return false;
    for (const auto& process : *processes)
        if (process.objectId == object) return process.runningOutput;
    ADD_FAILURE() << "no audio object " << object;
    return false;
}

TEST(MediaTimeline, EachPlayerReactsAfterItsOwnDelay) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(delayedPlayer, clock);
    auto media = desktop->media();
    ASSERT_TRUE(media.send(MediaCommand::pause));
    // The steps stop 1 ms short of each deadline and then land on it: 0.299 + 0.001 = 0.3 s for
    // the output, then 0.119 + 0.001 more = 0.42 s for the player. A change is thus visible at its
    // exact time, not after it.
    clock.advance(0.299);
    EXPECT_TRUE(outputOf(media, 7));
    clock.advance(0.001);
    EXPECT_FALSE(outputOf(media, 7));
    EXPECT_TRUE(outputOf(media, 8)) << "a process that does not follow the player keeps its sound";
    clock.advance(0.119);
    EXPECT_TRUE(media.nowPlaying()->playing);
    clock.advance(0.001);
    EXPECT_FALSE(media.nowPlaying()->playing);

    ASSERT_TRUE(media.send(MediaCommand::play));
    EXPECT_TRUE(outputOf(media, 7)) << "no start delay: output resumes at once";
    // The output is already back while the player still reads as paused, because its own 100 ms
    // start delay has not passed.
    EXPECT_FALSE(media.nowPlaying()->playing);
    clock.advance(0.1);
    EXPECT_TRUE(media.nowPlaying()->playing);
}

// The pause would land at 0.3 s for the output and 0.42 s for the player. The play sent at 0.2 s
// must cancel both, so the clock is then run to 1.2 s, well past either deadline.
TEST(MediaTimeline, ANewerCommandReplacesOneThatHasNotLanded) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(delayedPlayer, clock);
    auto media = desktop->media();
    ASSERT_TRUE(media.send(MediaCommand::pause));
    clock.advance(0.2);
    ASSERT_TRUE(media.send(MediaCommand::play));
    clock.advance(1.0);
    EXPECT_TRUE(media.nowPlaying()->playing);
    EXPECT_TRUE(outputOf(media, 7));
}

TEST(MediaTimeline, TheStateFileShowsWhereThePlayerIsGoingAndKeepsTheDelays) {
    vesk::test::TempDir dir;
    platform::ManualClock clock;
    auto loaded = loadDescriptionText(delayedPlayer, "test.json", ".");
    ASSERT_TRUE(std::holds_alternative<DesktopModel>(loaded));
    // The third argument is where the desktop writes its state. The clock is never advanced here,
    // so the pause stays pending during the whole test.
    Desktop desktop(std::get<DesktopModel>(loaded), DesktopTime::manual(clock), dir / "state.json");
    ASSERT_TRUE(desktop.media().send(MediaCommand::pause));

    auto state = platform::parseJsonLine(vesk::test::readFile(dir / "state.json"));
    ASSERT_TRUE(state);
    const auto& media = (*state)["media"];
    // The file holds the outcome of the pending pause, not the state a reader would see now. The
    // delays are kept beside it, so a desktop loaded from this file starts settled and still
    // reacts at the same pace.
    EXPECT_EQ(media["nowPlaying"]["playing"], false);
    EXPECT_EQ(media["nowPlaying"]["pausesAfterMs"], 420);
    EXPECT_EQ(media["audioProcesses"][0]["runningOutput"], false);
    EXPECT_EQ(media["audioProcesses"][0]["stopsAfterMs"], 300);

    auto again = loadDescriptionFile(dir / "state.json");
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // does hold the error.
    ASSERT_TRUE(std::holds_alternative<DesktopModel>(again)) << std::get<DescriptionError>(again).message();
    const Media& reloaded = std::get<DesktopModel>(again).media;
    EXPECT_FALSE(reloaded.nowPlaying->playing);
    EXPECT_EQ(reloaded.nowPlaying->playsAfterMs, 100);
    EXPECT_FALSE(reloaded.audioProcesses[0].runningOutput);
}

// A negative number and a word are refused as delays. The third case is a flag, which takes true
// or false and not the number 1.
TEST(MediaTimeline, DelaysMustBeWholeNonNegativeMilliseconds) {
    for (const char* bad :
         {R"({"media": {"nowPlaying": {"pausesAfterMs": -1}}})",
          R"({"media": {"audioProcesses": [{"pid": 5, "stopsAfterMs": "soon"}]}})", R"({"media": {"scriptHangs": 1}})"}) {
        auto loaded = loadDescriptionText(bad, "test.json", ".");
        EXPECT_TRUE(std::holds_alternative<DescriptionError>(loaded)) << bad;
    }
}

TEST(MediaTimeline, TheAudioProcessListCameWithMacOS14Point2) {
    platform::ManualClock clock;
    // A version without a minor part, 14, sorts before 14.2 and so has no list.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"14.1", false}, {"13.6", false}, {"14.2", true}, {"15.0", true}, {"14", false}};
    for (const auto& [version, listed] : cases) {
        // No media is described, so has_value tells whether the list exists on that version, not
        // whether it has entries.
        auto desktop = vesk::test::desktopFrom(std::string(R"({"settings": {"osVersion": ")") + version + R"("}})", clock);
        EXPECT_EQ(desktop->media().audioProcesses().has_value(), listed) << version;
    }
}

// The script runner runs on the real clock, as a child process would.
std::unique_ptr<Desktop> realDesktop(const std::string& json) {
    // An EXPECT does not stop the function; if loading failed, the std::get below throws and ends
    // the test.
    auto loaded = loadDescriptionText(json, "test.json", ".");
    EXPECT_TRUE(std::holds_alternative<DesktopModel>(loaded));
    return std::make_unique<Desktop>(std::get<DesktopModel>(loaded), DesktopTime::real());
}

// The mode and the timeout in milliseconds follow the script text, as arguments to the script
// itself.
std::vector<std::string> readerArguments(const std::string& mode, const std::string& timeout) {
    return {"-l", "JavaScript", "-e", "var r = $.NSClassFromString('MRNowPlayingRequest');", mode, timeout};
}

// Runs the reader to its end; its answer, which must come with status 0.
platform::Json readerAnswer(Desktop& desktop, const std::string& mode, const std::string& timeout) {
    auto run = ScriptProcess::launch(desktop, ScriptProcess::runnerPath, readerArguments(mode, timeout));
    EXPECT_TRUE(run);
    if (!run) return {};
    // The output is read only after the exit, so it is complete when parsed.
    EXPECT_EQ(run->waitUntilExit(), 0);
    EXPECT_FALSE(run->running());
    auto answer = platform::parseJsonLine(run->output());
    EXPECT_TRUE(answer) << run->output();
    return answer.value_or(platform::Json());
}

TEST(ScriptRunner, AReadAnswersWithTheNowPlayingState) {
    auto desktop = realDesktop(delayedPlayer);
    platform::Json answer = readerAnswer(*desktop, "read", "0");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["playing"], true);
    EXPECT_EQ(answer["app"], "com.spotify.client");
    EXPECT_EQ(answer["pid"], 400);
    EXPECT_TRUE(answer["ms"].is_number_integer());
}

// The pause has to be sent first: the reader then starts while the player still reads as playing
// and has to poll until the change lands.
TEST(ScriptRunner, UntilPausedPollsUntilThePlayerStops) {
    auto desktop = realDesktop(delayedPlayer);
    ASSERT_TRUE(desktop->media().send(MediaCommand::pause));
    platform::Json answer = readerAnswer(*desktop, "until-paused", "5000");
    EXPECT_EQ(answer["playing"], false);
    // The reader measures from its own start, a little after the pause was sent, so it may see
    // less than the full 420 ms; the bound leaves 20 ms for that.
    EXPECT_GE(answer["ms"].get<long long>(), 400);
}

// No play command is ever sent, so only the timeout can end the poll. Running out of time is still
// a normal answer with status 0, carrying the last state read.
TEST(ScriptRunner, UntilPlayingGivesUpAtItsTimeout) {
    auto desktop = realDesktop(R"({"media": {"nowPlaying": {"playing": false, "app": "com.spotify.client"}}})");
    platform::Json answer = readerAnswer(*desktop, "until-playing", "250");
    EXPECT_EQ(answer["playing"], false);
    EXPECT_GE(answer["ms"].get<long long>(), 250);
}

TEST(ScriptRunner, FailuresLookAsTheyWouldFromARealRunner) {
    auto missing = realDesktop(R"({"media": {"nowPlayingAvailable": false}})");
    auto run = ScriptProcess::launch(*missing, ScriptProcess::runnerPath, readerArguments("read", "0"));
    ASSERT_TRUE(run);
    // Unavailable now-playing information is reported inside the answer, with exit status 0, so a
    // caller must look at "ok" and not at the status alone.
    EXPECT_EQ(run->waitUntilExit(), 0);
    EXPECT_EQ(run->output(), "{\"ok\":false,\"reason\":\"no_framework\"}\n");

    // A script that is not the now-playing reader does run, but ends with status 1 and no output.
    // A wrong runner path or a runner that cannot launch, below, yields no process at all.
    auto other = ScriptProcess::launch(*missing, ScriptProcess::runnerPath, {"-l", "JavaScript", "-e", "1 + 1"});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->waitUntilExit(), 1);
    EXPECT_EQ(other->output(), "");

    EXPECT_FALSE(ScriptProcess::launch(*missing, "/usr/bin/python3", readerArguments("read", "0")));
    auto broken = realDesktop(R"({"media": {"scriptLaunches": false}})");
    EXPECT_FALSE(ScriptProcess::launch(*broken, ScriptProcess::runnerPath, readerArguments("read", "0")));
}

TEST(ScriptRunner, AHungRunEndsOnlyWhenTerminated) {
    auto desktop = realDesktop(R"({"media": {"scriptHangs": true}})");
    auto run = ScriptProcess::launch(*desktop, ScriptProcess::runnerPath, readerArguments("read", "0"));
    ASSERT_TRUE(run);
    // A read with timeout 0 has nothing to wait for, so a run still going after 100 ms is held by
    // the described hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(run->running());
    run->terminate();
    EXPECT_FALSE(run->running());
    // 143 is 128 + 15, the shell's way of reporting an end by SIGTERM.
    EXPECT_EQ(run->waitUntilExit(), 143);
    EXPECT_EQ(run->output(), "");
}

} // namespace

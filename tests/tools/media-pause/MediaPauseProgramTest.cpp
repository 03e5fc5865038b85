// The media-pause program driven as the host drives it: arguments in, one line out,
// on simulated desktops described by fixture files.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::TempDir;

std::string fixture(const std::string& name) { return std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/" + name; }

// What one run of the program left behind: the lines it printed, its exit status if it ended in
// time, and the wall time from before the launch until after the exit.
struct ProgramRun {
    std::vector<std::string> lines;
    std::optional<int> status;
    double seconds = 0;

    // The one answer line, parsed; the line must already be in sorted-key form.
    Json answer() const {
        // A method that returns a value cannot use the fatal ASSERT macros, so each failed check
        // is recorded and a null value is returned in place of the answer.
        EXPECT_EQ(lines.size(), 1u);
        if (lines.empty()) return Json();
        auto parsed = platform::parseJsonLine(lines.front());
        EXPECT_TRUE(parsed) << lines.front();
        if (!parsed) return Json();
        // Writing the parsed value again with sorted keys must give back the same bytes. This
        // catches unsorted keys as well as stray spaces in the printed line.
        EXPECT_EQ(platform::writeJson(*parsed, platform::KeyOrder::sorted), lines.front()) << "keys are not sorted";
        return *parsed;
    }
};

struct Desk {
    std::string description; // empty: no description at all
    std::string state;       // where changes are written back; empty: nowhere
};

// Launches the program once and collects everything it prints. Both desktop variables are set on
// every run, empty when the desk leaves them so, which keeps values from the test's own
// environment out of the result.
ProgramRun run(const std::vector<std::string>& args, const Desk& desk = {}, std::optional<std::string> input = std::nullopt) {
    ChildProcess::Options options;
    options.env = {"VESK_DESKTOP=" + desk.description, "VESK_DESKTOP_STATE=" + desk.state};
    auto started = std::chrono::steady_clock::now();
    ChildProcess child(vesk::test::programPath("media-pause"), args, options);
    // An empty string differs from no input at all: it writes nothing but still closes stdin, so
    // the program sees an input that ended without a line.
    if (input) {
        child.write(*input);
        child.closeStdin();
    }
    ProgramRun result;
    // The output is read to its end before the wait, because a child blocked on a full output pipe
    // would not exit.
    result.lines = child.readAllLines(60);
    result.status = child.wait(60);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

// Reads back the desktop that a run wrote. When it is missing or does not parse, the failure is
// recorded with the path and an empty object is returned.
Json loadState(const std::string& path) {
    auto parsed = platform::parseJsonLine(vesk::test::readFile(path));
    EXPECT_TRUE(parsed) << "no state written to " << path;
    return parsed ? *parsed : Json::object();
}

// Tells whether the audio process with this pid is outputting in a written state.
bool outputRunning(const Json& state, int pid) {
    for (const auto& process : state["media"]["audioProcesses"])
        if (process["pid"] == pid) return process["runningOutput"].get<bool>();
    // An unknown pid has to fail the test by itself. The false returned below would otherwise
    // satisfy the callers that expect silence.
    ADD_FAILURE() << "no audio process " << pid;
    return false;
}

TEST(MediaPauseProgram, UnknownCommandWordsAnswerUsage) {
    // The command has to be the first argument and in lower case. An option placed before it makes
    // the call a usage error, even when a valid command follows.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"PAUSE"}, {"Resume"}, {"--apps", "x", "resume"}, {"--exclude-pid", "12", "pause"}, {"bogus"}, {""}};
    for (const auto& args : cases) {
        ProgramRun result = run(args);
        // Fatal, because the next line indexes the first element.
        ASSERT_EQ(result.lines.size(), 1u) << ::testing::PrintToString(args);
        EXPECT_EQ(result.lines[0], R"({"ok":false,"reason":"usage"})") << ::testing::PrintToString(args);
        // A refused call still exits with 0. The outcome is carried by the answer line and not by
        // the exit status.
        EXPECT_EQ(result.status, 0);
    }
}

TEST(MediaPauseProgram, SelftestRunsTheWholeCatalogueInOrder) {
    // The names are compared one by one with the printed lines, so the order counts as well as the
    // set. A check that is added, removed, renamed or moved in the program needs the same change
    // here.
    const std::vector<std::string> catalogue = {"attribute.browserHelperIsTheBrowser",
                                                "attribute.veskHelperIsExcluded",
                                                "attribute.xpcServiceIsItsResponsibleApp",
                                                "attribute.daemonIsSystem",
                                                "attribute.devVeskExcludedBeforeItsTerminal",
                                                "attribute.parentCycleEnds",
                                                "attribute.launchdIsNeverAnApp",
                                                "pause.nothingOutputtingSendsNothing",
                                                "pause.outputtingWithoutReadSends",
                                                "pause.noSignalIsUnavailable",
                                                "pause.veskNowPlayingSendsNothing",
                                                "pause.pausedNowPlayingSendsNothing",
                                                "pause.pausedNowPlayingOtherSoundSendsNothing",
                                                "pause.playingNowPlayingSends",
                                                "pause.playingThroughADaemonStillSends",
                                                "pause.unnamedPlayingIsLeftAlone",
                                                "verdict.nowPlayingFlipIsThePause",
                                                "verdict.coincidentalQuietIsNotOurs",
                                                "verdict.stillPlayingAfterTheWatchIsNotOurs",
                                                "verdict.unreadButQuietIsOurs",
                                                "verdict.unreadAndStillLoudIsNotOurs",
                                                "verdict.withoutReadTheQuietAppsArePaused",
                                                "verdict.withoutReadNothingQuietIsNothing",
                                                "verdict.noSamplesIsNothing",
                                                "resume.ourAppPausedSends",
                                                "resume.personResumedSendsNothing",
                                                "resume.nowPlayingChangedSendsNothing",
                                                "resume.unnamedNowPlayingSendsNothing",
                                                "resume.withoutReadQuietSends",
                                                "resume.withoutReadLoudSendsNothing",
                                                "resume.withoutReadCoincidentalAppLoudStillSends",
                                                "resume.withoutReadQuitAppSendsNothing",
                                                "resume.noSignalIsUnavailable",
                                                "resume.noAppsSendsNothing",
                                                "resume.landedByRead",
                                                "resume.landedByOutput",
                                                "resume.otherAppLoudIsNotLanded",
                                                "command.numbersArePinned",
                                                "args.pids",
                                                "args.apps",
                                                "args.appsRejectNonBundles",
                                                "args.ms",
                                                "args.value",
                                                "read.parse",
                                                "json.sortedKeys",
                                                "afterPause.answerNamesItsApps",
                                                "afterPause.nothingPausedIsNothing",
                                                "afterPause.onlyBundleIds",
                                                "afterPause.garbageIsNothing",
                                                "afterPause.firstLineOnly",
                                                "afterPause.readsTheLineAtOnce",
                                                "afterPause.endedEmptyReadsEmpty",
                                                "afterPause.silentWriterHitsTheDeadline"};
    ProgramRun result = run({"--selftest"});
    // One line for each check and one summary line at the end. The assertion is fatal because the
    // loop below indexes the lines by catalogue position.
    ASSERT_EQ(result.lines.size(), catalogue.size() + 1);
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ(result.lines[i], R"({"check":")" + catalogue[i] + R"(","pass":true,"t":"selftest"})");
    // The count is written out, so it must be changed along with the catalogue, which has 53
    // names.
    EXPECT_EQ(result.lines.back(), R"({"failed":0,"passed":53,"summary":true,"t":"selftest"})");
    EXPECT_EQ(result.status, 0);
}

TEST(MediaPauseProgram, StateReportsBothSources) {
    ProgramRun result = run({"state"}, {fixture("media-one-player.json"), ""});
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(
        result.lines[0],
        R"({"coreAudio":true,"nowPlaying":{"app":"com.spotify.client","playing":true,"self":false},"ok":true,"outputting":["com.spotify.client"]})");
    EXPECT_EQ(result.status, 0);

    // Process 600 is excluded, so its player is marked as self and its sound is left out of the
    // outputting list. The state command still reports the now-playing reading although the option
    // to do without it is given.
    ProgramRun host = run({"state", "--exclude-pid", "600", "--without-now-playing"}, {fixture("media-host-playing.json"), ""});
    EXPECT_EQ(
        host.answer(),
        Json::parse(
            R"({"coreAudio":true,"nowPlaying":{"app":"com.vesk.desktop","playing":true,"self":true},"ok":true,"outputting":[]})"));

    // A player that gives no process id is still recognised as the host by its bundle.
    TempDir dir;
    vesk::test::writeFile(dir / "bundle.json", R"({"apps": [{"pid": 600, "bundleId": "com.vesk.desktop"}],
        "media": {"nowPlaying": {"playing": true, "app": "com.vesk.desktop"}}})");
    ProgramRun byBundle = run({"state", "--exclude-pid", "600"}, {dir / "bundle.json", ""});
    EXPECT_EQ(byBundle.answer()["nowPlaying"]["self"], true);
    // Process 601 does not appear in this description, so excluding it ties no bundle to the host,
    // and the same player is no longer recognised as self.
    ProgramRun unexcluded = run({"state", "--exclude-pid", "601"}, {dir / "bundle.json", ""});
    EXPECT_EQ(unexcluded.answer()["nowPlaying"]["self"], false);
}

TEST(MediaPauseProgram, StateBeforeTheAudioProcessListAndWithAHungScript) {
    TempDir dir;
    // Both sources fail here, each in its own way: this system version has no list of audio
    // processes, and the now-playing script never returns.
    vesk::test::writeFile(dir / "old.json", R"({"settings": {"osVersion": "14.1"}, "media": {"scriptHangs": true}})");
    ProgramRun result = run({"state"}, {dir / "old.json", ""});
    // An unavailable source must look different from a silent one. "outputting" is absent here,
    // where a desktop with a working source and no sound reports an empty list, and the unread
    // player is null.
    EXPECT_EQ(result.answer(), Json::parse(R"({"coreAudio":false,"nowPlaying":null,"ok":true})"));
    // Only a lower bound is checked, since a busy machine can make the run longer but not shorter.
    EXPECT_GE(result.seconds, 1.9) << "the read is stopped at its hard stop, not before";
}

TEST(MediaPauseProgram, PauseThenResumeTheSamePlayer) {
    TempDir dir;
    // The changed desktop is written to paused.json, which the resume further down takes as its
    // starting point. The two runs share nothing else.
    ProgramRun paused = run({"pause"}, {fixture("media-one-player.json"), dir / "paused.json"});
    Json answer = paused.answer();
    EXPECT_EQ(answer["paused"], true);
    EXPECT_EQ(answer["apps"], Json::parse(R"(["com.spotify.client"])"));
    // The pause was confirmed by the now-playing reading, which takes precedence over the audio
    // output when both are there.
    EXPECT_EQ(answer["via"], "now_playing");
    // The player goes quiet 420 ms after the command. "quietMs" adds the script's own
    // clock to its launch time, so the script's start-up lag can make it read a little
    // short; it is never zero and never longer than the run.
    long long quietMs = answer["quietMs"].get<long long>();
    EXPECT_GT(quietMs, 0);
    // The cast cuts the fraction of a millisecond, so a run of 1234.9 ms counts as 1234. The added
    // 1 makes up for that.
    EXPECT_LE(quietMs, static_cast<long long>(paused.seconds * 1000.0) + 1);
    Json state = loadState(dir / "paused.json");
    EXPECT_EQ(state["media"]["nowPlaying"]["playing"], false);
    // 401 is the process that carries the player's sound. It has to be silent after the pause and
    // outputting again after the resume.
    EXPECT_FALSE(outputRunning(state, 401));
    EXPECT_TRUE(outputRunning(state, 90)) << "a daemon's sound is not the player's";

    // The app names are passed as arguments here. The test after this one hands them over through
    // stdin.
    ProgramRun resumed = run({"resume", "--apps", "com.spotify.client"}, {dir / "paused.json", dir / "resumed.json"});
    Json again = resumed.answer();
    EXPECT_EQ(again["resumed"], true);
    EXPECT_EQ(again["apps"], Json::parse(R"(["com.spotify.client"])"));
    // Zero is allowed, unlike for the quiet time above.
    EXPECT_GE(again["loudMs"].get<long long>(), 0);
    Json after = loadState(dir / "resumed.json");
    EXPECT_EQ(after["media"]["nowPlaying"]["playing"], true);
    EXPECT_TRUE(outputRunning(after, 401));
}

TEST(MediaPauseProgram, ResumeAfterPauseReadsThePauseAnswer) {
    TempDir dir;
    ProgramRun paused = run({"pause"}, {fixture("media-one-player.json"), dir / "paused.json"});
    ASSERT_EQ(paused.lines.size(), 1u);
    // The pause's own line, with the line feed that ends it, goes to stdin unchanged. The test
    // therefore also holds the two commands to one format: what pause prints, resume must be able
    // to read.
    ProgramRun resumed = run({"resume", "--after-pause"}, {dir / "paused.json", dir / "resumed.json"}, paused.lines[0] + "\n");
    Json answer = resumed.answer();
    EXPECT_EQ(answer["resumed"], true);
    EXPECT_EQ(answer["apps"], Json::parse(R"(["com.spotify.client"])"));
    // The time spent waiting for the pause answer varies from run to run, so only its type is
    // checked.
    EXPECT_TRUE(answer["waitedMs"].is_number_integer());
    EXPECT_EQ(loadState(dir / "resumed.json")["media"]["nowPlaying"]["playing"], true);

    // The same pause answer is used a second time, on the desktop where the player already runs
    // again. Resume has to look at the present state and decline, since the answer on stdin still
    // claims a pause to undo.
    ProgramRun again = run({"resume", "--after-pause"}, {dir / "resumed.json", ""}, paused.lines[0] + "\n");
    EXPECT_EQ(again.answer()["reason"], "already_playing");
}

TEST(MediaPauseProgram, ResumeAfterPauseWithoutApps) {
    struct Case {
        std::string input;
        std::string reason;
    };
    // The two reasons separate an answer without usable apps from no answer at all. A line that
    // arrived but is not JSON, reports no pause or names no valid bundle gives no_apps. An input
    // that is empty, blank or a long run of text without a line feed gives no_pause_answer.
    const std::vector<Case> cases = {
        {"{\"paused\":false,\"reason\":\"nothing_playing\"}\n", "no_apps"},
        {"{\"paused\":true,\"apps\":[\"bad app\"]}\n", "no_apps"},
        {"not json\n", "no_apps"},
        {"", "no_pause_answer"},
        {"  \t\n", "no_pause_answer"},
        {std::string(70000, 'x'), "no_pause_answer"},
    };
    for (const auto& c : cases) {
        // The player on this desktop is already playing, yet the expected reasons speak only of
        // the input. Having no apps to resume settles the answer whatever the desktop is doing.
        ProgramRun result = run({"resume", "--after-pause"}, {fixture("media-one-player.json"), ""}, c.input);
        Json answer = result.answer();
        // The message shows at most 40 characters of the input, which keeps the 70000-character
        // case readable.
        EXPECT_EQ(answer["resumed"], false) << c.input.substr(0, 40);
        EXPECT_EQ(answer["reason"], c.reason) << c.input.substr(0, 40);
        EXPECT_TRUE(answer["waitedMs"].is_number_integer());
        // Exactly resumed, reason and waitedMs, so a refusal carries no apps list.
        EXPECT_EQ(answer.size(), 3u);
        EXPECT_EQ(result.status, 0);
    }
}

TEST(MediaPauseProgram, NeverPausesTheHostsOwnPlayer) {
    TempDir dir;
    ProgramRun excluded = run({"pause", "--exclude-pid", "600"}, {fixture("media-host-playing.json"), dir / "state.json"});
    ASSERT_EQ(excluded.lines.size(), 1u);
    EXPECT_EQ(excluded.lines[0], R"({"paused":false,"reason":"self_now_playing"})");
    // The directory is new, so empty text here means that the run wrote no state back.
    EXPECT_EQ(vesk::test::readFile(dir / "state.json"), "") << "nothing was sent, so nothing changed";

    // Without the now-playing reading the host's sound is still its own, not something to pause.
    ProgramRun quiet =
        run({"pause", "--exclude-pid", "600", "--without-now-playing"}, {fixture("media-host-playing.json"), dir / "state.json"});
    ASSERT_EQ(quiet.lines.size(), 1u);
    // The reason differs from the first run because no player is read. With the host's sound
    // excluded, the audio output shows nothing else that could be paused.
    EXPECT_EQ(quiet.lines[0], R"({"paused":false,"reason":"nothing_playing"})");

    // The same desktop without the exclusion: the host's player would be paused.
    ProgramRun unguarded = run({"pause", "--watch-ms", "1000"}, {fixture("media-host-playing.json"), ""});
    // This is the counterproof: on the same fixture the pause does go through without the
    // exclusion, so the refusals above come from the exclusion and not from a desktop that could
    // not be paused.
    EXPECT_EQ(unguarded.answer()["apps"], Json::parse(R"(["com.vesk.desktop"])"));
}

TEST(MediaPauseProgram, PausesThePlayerAndLeavesTheHostsSoundAlone) {
    TempDir dir;
    ProgramRun paused = run({"pause", "--exclude-pid", "600"}, {fixture("media-player-beside-host.json"), dir / "state.json"});
    // The host's process is excluded, but that must not block the pause of another player on the
    // same desktop.
    Json answer = paused.answer();
    EXPECT_EQ(answer["apps"], Json::parse(R"(["com.spotify.client"])"));
    Json state = loadState(dir / "state.json");
    EXPECT_FALSE(outputRunning(state, 401));
    // The exclusion names 600 while this sound belongs to 601. It has to keep running, which shows
    // that the pause reached only the player.
    EXPECT_TRUE(outputRunning(state, 601));

    // Judged from audio output alone, the host's quiet or loud sound never counts.
    ProgramRun unread =
        run({"pause", "--exclude-pid", "600", "--without-now-playing"}, {fixture("media-player-beside-host.json"), ""});
    Json fromOutput = unread.answer();
    EXPECT_EQ(fromOutput["apps"], Json::parse(R"(["com.spotify.client"])"));
    // Confirms that the result came from the audio output, so the run really did without the
    // reading.
    EXPECT_EQ(fromOutput["via"], "core_audio");
}

TEST(MediaPauseProgram, PauseFromAudioOutputAloneWaitsForTheQuiet) {
    ProgramRun result = run({"pause", "--without-now-playing"}, {fixture("media-one-player.json"), ""});
    Json answer = result.answer();
    EXPECT_EQ(answer["apps"], Json::parse(R"(["com.spotify.client"])"));
    EXPECT_EQ(answer["via"], "core_audio");
    // This time is judged from the audio output, so 420 can be required in full. The time taken
    // from the now-playing script in the earlier test can read a little short and is only required
    // to be above zero.
    EXPECT_GE(answer["quietMs"].get<long long>(), 420) << "the helper stops outputting 420 ms after the command";
}

// One command on one description and the exact line it must answer.
struct AnswerCase {
    std::string description;
    std::vector<std::string> args;
    std::string line;
};

// Runs each case on a description file of its own and compares the whole line, so key order and
// extra keys count too. No state is written back, so no case can influence the next. The index in
// a failure message is the position in the list, starting at 0.
void expectAnswers(const std::vector<AnswerCase>& cases) {
    TempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string path = dir / ("case" + std::to_string(i) + ".json");
        vesk::test::writeFile(path, cases[i].description);
        ProgramRun result = run(cases[i].args, {path, ""});
        // Fatal, because the first line is indexed next. It leaves this function, so the remaining
        // cases are not run after such a failure.
        ASSERT_EQ(result.lines.size(), 1u) << i;
        EXPECT_EQ(result.lines[0], cases[i].line) << i;
        EXPECT_EQ(result.status, 0);
    }
}

TEST(MediaPauseProgram, PauseAnswersWithTheReasonWhenNothingWasPaused) {
    // Unavailable covers two situations: commands cannot be sent even though a player is known, or
    // neither source can be read. A player that is playing but has no name is left alone with
    // not_now_playing, while a paused player and an empty desktop both give nothing_playing. In
    // the last case the command is sent, but the 600 ms watch ends long before the player reacts
    // at 60000 ms.
    const std::vector<AnswerCase> cases = {
        {R"({"media": {"commandsAvailable": false, "nowPlaying": {"playing": true, "app": "com.spotify.client"}}})",
         {"pause"},
         R"({"paused":false,"reason":"unavailable"})"},
        {R"({"media": {"nowPlayingAvailable": false, "audioProcessesAvailable": false}})",
         {"pause"},
         R"({"paused":false,"reason":"unavailable"})"},
        {R"({"media": {"nowPlaying": {"playing": true}}})", {"pause"}, R"({"paused":false,"reason":"not_now_playing"})"},
        {R"({"media": {"nowPlaying": {"playing": false, "app": "com.spotify.client"}}})",
         {"pause"},
         R"({"paused":false,"reason":"nothing_playing"})"},
        {"{}", {"pause"}, R"({"paused":false,"reason":"nothing_playing"})"},
        // A player that takes a minute to react is not confirmed within the watch.
        {R"({"apps": [{"pid": 400, "bundleId": "com.spotify.client"}],
             "media": {"nowPlaying": {"playing": true, "app": "com.spotify.client", "pid": 400, "pausesAfterMs": 60000},
                       "audioProcesses": [{"pid": 400, "runningOutput": true, "followsNowPlaying": true, "stopsAfterMs": 60000}]}})",
         {"pause", "--watch-ms", "600"},
         R"({"paused":false,"reason":"not_now_playing"})"},
    };
    expectAnswers(cases);
}

TEST(MediaPauseProgram, ResumeAnswersWithTheReasonWhenNothingWasResumed) {
    // The cases go from no usable app names, through a desktop that no longer matches, to a
    // command that has no effect. Another app as the current player gives now_playing_changed.
    // When the reading is left out and the app has no audio process, it counts as gone, not as
    // merely quiet. In the last case the 500 ms confirm time ends long before the player starts at
    // 60000 ms.
    const std::vector<AnswerCase> cases = {
        {"{}", {"resume"}, R"({"reason":"no_apps","resumed":false})"},
        {"{}", {"resume", "--apps", "bad app,;x"}, R"({"reason":"no_apps","resumed":false})"},
        {R"({"media": {"nowPlaying": {"playing": false, "app": "com.apple.Music"}}})",
         {"resume", "--apps", "com.spotify.client"},
         R"({"reason":"now_playing_changed","resumed":false})"},
        {R"({"media": {"nowPlaying": {"playing": false, "app": "com.spotify.client"}}})",
         {"resume", "--apps", "com.spotify.client", "--without-now-playing"},
         R"({"reason":"gone","resumed":false})"},
        {R"({"media": {"nowPlayingAvailable": false, "audioProcessesAvailable": false}})",
         {"resume", "--apps", "com.spotify.client"},
         R"({"reason":"unavailable","resumed":false})"},
        {R"({"media": {"commandsAvailable": false, "nowPlaying": {"playing": false, "app": "com.spotify.client"}}})",
         {"resume", "--apps", "com.spotify.client"},
         R"({"reason":"unavailable","resumed":false})"},
        // The player never starts again within the confirm time.
        {R"({"media": {"nowPlaying": {"playing": false, "app": "com.spotify.client", "playsAfterMs": 60000}}})",
         {"resume", "--apps", "com.spotify.client", "--confirm-ms", "500"},
         R"({"reason":"not_resumed","resumed":false})"},
    };
    expectAnswers(cases);
}

TEST(MediaPauseProgram, AnUnreadableDescriptionIsReportedAndTheCommandStillAnswers) {
    TempDir dir;
    // The text is valid JSON, but "media" is a number where an object is expected, so the failure
    // lies in the shape of the description and not in its syntax.
    vesk::test::writeFile(dir / "broken.json", "{\"media\": 3}");
    ChildProcess::Options options;
    options.env = {"VESK_DESKTOP=" + (dir / "broken.json"), "VESK_DESKTOP_STATE="};
    // The child is started directly because the result of run keeps no error output, which this
    // test needs.
    ChildProcess child(vesk::test::programPath("media-pause"), {"pause"}, options);
    auto lines = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);
    ASSERT_EQ(lines.size(), 1u);
    // The answer equals that of an empty desktop: a description that cannot be used counts as one
    // with nothing playing.
    EXPECT_EQ(lines[0], R"({"paused":false,"reason":"nothing_playing"})");
    // The complaint names the file and goes to the error output, so the standard output still
    // holds exactly one answer line for the host to parse.
    EXPECT_NE(child.stderrText().find("broken.json"), std::string::npos);
}

} // namespace

/*
 * Runs a fixed series of checks on the attribution, planning, verdict and parsing functions and
 * prints one JSON line for each, then a summary. Most checks compare a function's result with a
 * literal value, using a made-up process tree and hand-built samples instead of the system. The
 * last three use real pipes and the caller's clock, because they test waiting and end of input. A
 * failed check does not stop the run; the counters kept by Checks decide the final result.
 */
#include "tools/media-pause/SelfTest.h"

#include "platform/core/WriteAll.h"

#include "tools/media-pause/Attribution.h"
#include "tools/media-pause/JsonLine.h"
#include "tools/media-pause/MRCommand.h"
#include "tools/media-pause/NowPlayingRead.h"
#include "tools/media-pause/PauseCommand.h"
#include "tools/media-pause/ResumeCommand.h"

#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <utility>

namespace tools {

namespace {

constexpr const char* hostBundle = "com.vesk.desktop";
const std::string spotify = "com.spotify.client";
const std::string music = "com.apple.Music";
const std::string zoom = "us.zoom.xos";
const std::string warp = "dev.warp.Warp-Stable";

// The fixture process tree: browser helpers, the host and its helper, a service, a
// daemon, a development build under a terminal, and a parent cycle.
ProcessFacts fixtureFacts() {
    // The tables are static because the lookups returned below keep references to them and outlive
    // this call.
    static const std::map<ProcessId, ProcessId> parents = {{500, 1},   {501, 500}, {600, 1},   {601, 600},
                                                           {700, 1},   {800, 1},   {900, 905}, {901, 900},
                                                           {905, 910}, {910, 1},   {950, 951}, {951, 950}};
    // 700 leads to 710 only through this table, as its parent is 1. 901 points to 910 here
    // although its parent is 900, which sets the two routes against each other.
    static const std::map<ProcessId, ProcessId> responsibles = {{501, 500}, {601, 600}, {700, 710}, {900, 910}, {901, 910}};
    static const std::map<ProcessId, std::string> apps = {
        {500, "com.google.Chrome"}, {600, hostBundle}, {710, "com.apple.Safari"}, {910, warp}};
    auto lookup = [](const auto& table) {
        // The decay strips const and the reference from the table's type so that mapped_type can
        // be named; one lambda thus serves both the process id and the string tables. A pid that
        // is not in the table gives none.
        return [&table](ProcessId pid) -> std::optional<typename std::decay_t<decltype(table)>::mapped_type> {
            auto found = table.find(pid);
            if (found == table.end()) return std::nullopt;
            return found->second;
        };
    };
    // The order must match the fields of ProcessFacts: parent, responsible, regularApp. The first
    // two have the same type, so swapping them would still compile.
    return {lookup(parents), lookup(responsibles), lookup(apps)};
}

NowPlaying reading(bool playing, std::optional<std::string> app, ProcessId pid = 0) { return {playing, std::move(app), pid}; }

// Fills the output half of a sample and leaves the reading empty; playingAt does the reverse. A
// verdict can therefore be tested on one signal at a time.
Sample output(std::int64_t ms, BundleSet apps) { return {ms, std::move(apps), std::nullopt}; }
Sample playingAt(std::int64_t ms, bool playing) { return {ms, std::nullopt, playing}; }

// For cases where only the list of apps matters, not the time or the signal.
bool appsEqual(const PauseVerdict& verdict, const std::vector<std::string>& apps) { return verdict.apps == apps; }

// Owns both descriptors, with -1 for an end that is already closed. Copying is deleted because two
// owners would close the same number twice.
struct PipePair {
    int read = -1;
    int write = -1;
    PipePair(int r, int w) : read(r), write(w) {}
    PipePair(const PipePair&) = delete;
    PipePair& operator=(const PipePair&) = delete;
    ~PipePair() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
    void closeWriter() {
        ::close(write);
        // Keeps the destructor from closing the number a second time, when it might already belong
        // to another file.
        write = -1;
    }
};

// A fresh pipe, closed at both ends when dropped; none when it cannot be created.
std::unique_ptr<PipePair> pipePair() {
    int fds[2];
    // The close-on-exec flag is set as the pipe is made, so a process started meanwhile cannot
    // inherit an end and hold the pipe open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    return std::make_unique<PipePair>(fds[0], fds[1]);
}

// Carries the output function, the clock and the two counters through all groups of checks. It
// holds the first two by reference, so both must outlive it.
class Checks {
public:
    Checks(const platform::Clock& clock, const std::function<void(const std::string&)>& print) : clock_(clock), print_(print) {}

    void check(const std::string& name, bool pass) {
        print_(jsonLine({{"t", "selftest"}, {"check", name}, {"pass", pass}}));
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // member.
        ++(pass ? passed_ : failed_);
    }

    bool run() {
        attribution();
        pausePlan();
        pauseVerdicts();
        resumePlan();
        commandLine();
        afterPause();
        // Has to follow all the groups, because it prints the counters as they stand.
        print_(jsonLine({{"t", "selftest"}, {"summary", true}, {"passed", passed_}, {"failed", failed_}}));
        return failed_ == 0;
    }

private:
    void attribution() {
        ProcessFacts facts = fixtureFacts();
        const PidSet host = {600};
        // 501 is not a regular app itself; both its parent and its responsible process are 500,
        // which is.
        check("attribute.browserHelperIsTheBrowser", attribute(501, host, facts) == Attribution::app("com.google.Chrome"));
        check("attribute.veskHelperIsExcluded", attribute(601, host, facts) == Attribution::excluded());
        // The parent route ends at 1 without an app, so only the responsible process can give this
        // answer.
        check("attribute.xpcServiceIsItsResponsibleApp", attribute(700, host, facts) == Attribution::app("com.apple.Safari"));
        check("attribute.daemonIsSystem", attribute(800, host, facts) == Attribution::system());
        // 900 is excluded, but 910, the responsible process of 901, is a regular app. Exclusion
        // has to win, or the host's own sound would be credited to the terminal.
        check("attribute.devVeskExcludedBeforeItsTerminal", attribute(901, {900}, facts) == Attribution::excluded());
        // 950 and 951 are each other's parent. Without a bound on the walk this check would never
        // return.
        check("attribute.parentCycleEnds", attribute(950, {}, facts) == Attribution::system());
        check("attribute.launchdIsNeverAnApp", attribute(1, {}, facts) == Attribution::system());
    }

    void pausePlan() {
        // Plans are compared with their reason, so these checks pin the reason strings as well as
        // the choice to skip or send.
        check("pause.nothingOutputtingSendsNothing",
              planPause(BundleSet{}, std::nullopt, false) == Plan::skip("nothing_playing"));
        check("pause.outputtingWithoutReadSends", planPause(BundleSet{spotify}, std::nullopt, false) == Plan::send());
        check("pause.noSignalIsUnavailable", planPause(std::nullopt, std::nullopt, false) == Plan::skip("unavailable"));
        // The reading is playing and named, which alone would send; only the final true, for
        // isSelf, makes it a skip.
        check("pause.veskNowPlayingSendsNothing",
              planPause(BundleSet{hostBundle}, reading(true, hostBundle, 601), true) == Plan::skip("self_now_playing"));
        check("pause.pausedNowPlayingSendsNothing",
              planPause(BundleSet{}, reading(false, spotify), false) == Plan::skip("nothing_playing"));
        check("pause.pausedNowPlayingOtherSoundSendsNothing",
              planPause(BundleSet{zoom}, reading(false, spotify), false) == Plan::skip("not_now_playing"));
        check("pause.playingNowPlayingSends", planPause(BundleSet{spotify}, reading(true, spotify), false) == Plan::send());
        // Output is measured and empty, yet the named reading still sends. Testing for silence
        // first would break this case.
        check("pause.playingThroughADaemonStillSends", planPause(BundleSet{}, reading(true, spotify), false) == Plan::send());
        check("pause.unnamedPlayingIsLeftAlone",
              planPause(BundleSet{spotify}, reading(true, std::nullopt), false) == Plan::skip("not_now_playing"));
    }

    void pauseVerdicts() {
        NowPlaying player = reading(true, spotify, 42);
        // One output sample that still has the player, then a reading that says paused: the two
        // kinds of evidence in time order.
        std::vector<Sample> flip = {output(200, {spotify}), playingAt(420, false)};
        // The time must be 420, from the reading, and not 200, when the player was still heard.
        check("verdict.nowPlayingFlipIsThePause",
              pauseVerdict({spotify}, player, flip) == PauseVerdict{{spotify}, 420, "now_playing"});
        // The second app is missing from the output at 200, but with a named player it must not be
        // listed as paused.
        check("verdict.coincidentalQuietIsNotOurs", appsEqual(pauseVerdict({spotify, music}, player, flip), {spotify}));
        check("verdict.stillPlayingAfterTheWatchIsNotOurs",
              appsEqual(pauseVerdict({spotify}, player, {output(200, {spotify}), playingAt(3500, true)}), {}));
        // No sample holds a reading, so output decides: the player was heard before and is gone at
        // 3400, and `via` changes to show it.
        check("verdict.unreadButQuietIsOurs", pauseVerdict({spotify}, player, {output(200, {spotify}), output(3400, {})}) ==
                                                  PauseVerdict{{spotify}, 3400, "core_audio"});
        check("verdict.unreadAndStillLoudIsNotOurs", appsEqual(pauseVerdict({spotify}, player, {output(3500, {spotify})}), {}));
        // Only the first app is missing at the end. At 200 both are still heard, so the pause is
        // dated 600.
        check("verdict.withoutReadTheQuietAppsArePaused",
              pauseVerdict({spotify, zoom}, std::nullopt, {output(200, {spotify, zoom}), output(600, {zoom})}) ==
                  PauseVerdict{{spotify}, 600, "core_audio"});
        check("verdict.withoutReadNothingQuietIsNothing",
              appsEqual(pauseVerdict({spotify}, std::nullopt, {output(3500, {spotify})}), {}));
        check("verdict.noSamplesIsNothing", appsEqual(pauseVerdict({spotify}, std::nullopt, {}), {}));
    }

    void resumePlan() {
        const std::vector<std::string> ours = {spotify};
        check("resume.ourAppPausedSends", planResume(ours, BundleSet{}, reading(false, spotify), {spotify}) == Plan::send());
        check("resume.personResumedSendsNothing",
              planResume(ours, BundleSet{spotify}, reading(true, spotify), {spotify}) == Plan::skip("already_playing"));
        check("resume.nowPlayingChangedSendsNothing",
              planResume(ours, BundleSet{}, reading(true, music), {spotify}) == Plan::skip("now_playing_changed"));
        check("resume.unnamedNowPlayingSendsNothing",
              planResume(ours, BundleSet{}, reading(false, std::nullopt), {spotify}) == Plan::skip("now_playing_changed"));
        check("resume.withoutReadQuietSends", planResume(ours, BundleSet{zoom}, std::nullopt, {spotify}) == Plan::send());
        check("resume.withoutReadLoudSendsNothing",
              planResume(ours, BundleSet{spotify}, std::nullopt, {spotify}) == Plan::skip("already_playing"));
        // One of the two apps is already heard, the other is not. "already_playing" needs both, so
        // the command is still sent.
        check("resume.withoutReadCoincidentalAppLoudStillSends",
              planResume({spotify, warp}, BundleSet{warp}, std::nullopt, {spotify}) == Plan::send());
        // The last argument is the running set; when it is empty, no listed app is left to resume.
        check("resume.withoutReadQuitAppSendsNothing", planResume(ours, BundleSet{}, std::nullopt, {}) == Plan::skip("gone"));
        check("resume.noSignalIsUnavailable",
              planResume(ours, std::nullopt, std::nullopt, {spotify}) == Plan::skip("unavailable"));
        check("resume.noAppsSendsNothing",
              planResume({}, BundleSet{}, reading(false, spotify), {spotify}) == Plan::skip("no_apps"));
        // The empty output at 200 proves nothing and is passed over; the reading at 300 is the
        // first sign.
        check("resume.landedByRead",
              resumeLanded(ours, {output(200, {}), playingAt(300, true)}) == std::optional<std::int64_t>(300));
        check("resume.landedByOutput", resumeLanded(ours, {output(400, {spotify})}) == std::optional<std::int64_t>(400));
        // This sample carries both signals, and neither counts: the reading says paused and the
        // app heard is not ours.
        check("resume.otherAppLoudIsNotLanded", !resumeLanded(ours, {{400, BundleSet{zoom}, false}}));
    }

    void commandLine() {
        check("command.numbersArePinned",
              static_cast<std::uint32_t>(MRCommand::play) == 0 && static_cast<std::uint32_t>(MRCommand::pause) == 1 &&
                  mrCommandFromRaw(0) == MRCommand::play && mrCommandFromRaw(1) == MRCommand::pause && !mrCommandFromRaw(2));
        // The space before 456 is tolerated, while the word, 1, 0 and the negative number are
        // dropped.
        check("args.pids", parsePids("123, 456,abc,1,0,-4") == PidSet{123, 456});
        // Empty, malformed and repeated entries go, and the order of the rest is kept.
        check("args.apps", parseApps("com.spotify.client,,com.apple.Music,bad app,com.spotify.client") ==
                               std::vector<std::string>{spotify, music});
        check("args.appsRejectNonBundles", parseApps("com.example.app; rm -rf x,--exclude-pid,com.spotify.client, -rf.x") ==
                                               std::vector<std::string>{spotify});
        // 900 is cut to the maximum of 500; text that is no number gives the fallback of 7.
        check("args.ms", parseMs("900", 1, 500) == 500 && parseMs("x", 7, 9) == 7);
        // A flag that ends the argument list has no value, so the result is none.
        check("args.value", argValue({"pause", "--exclude-pid", "12"}, "--exclude-pid") == std::optional<std::string>("12") &&
                                !argValue({"pause", "--exclude-pid"}, "--exclude-pid"));
        check("read.parse", readParse());
        // The keys are given out of order on purpose: the printed line has to be sorted.
        platform::Json answer = {{"reason", "nothing_playing"}, {"paused", false}};
        check("json.sortedKeys", jsonLine(answer) == R"({"paused":false,"reason":"nothing_playing"})");
    }

    static bool readParse() {
        auto full = parseNowPlaying(R"({"ok":true,"playing":true,"app":"com.spotify.client","pid":42,"ms":30})");
        auto badApp = parseNowPlaying(R"({"ok":true,"playing":false,"app":"bad app","pid":0})");
        // A malformed app name costs only the name and leaves the reading valid, and a missing
        // "ms" reads as 0. Text that is not JSON, or an "ok" of false, gives no reading at all.
        return full == NowPlayingReading{{true, spotify, 42}, 30} && !parseNowPlaying(R"({"ok":false,"reason":"no_class"})") &&
               !parseNowPlaying("not json") && badApp == NowPlayingReading{{false, std::nullopt, 0}, 0};
    }

    void afterPause() {
        check("afterPause.answerNamesItsApps",
              appsFromPauseAnswer(R"({"apps":["com.spotify.client"],"paused":true,"quietMs":9,"via":"now_playing"})"
                                  "\n") == std::vector<std::string>{spotify});
        check("afterPause.nothingPausedIsNothing", appsFromPauseAnswer(R"({"paused":false,"reason":"nothing_playing"})").empty());
        // The malformed name and the number are skipped without spoiling the list, and the
        // repeated identifier is kept once.
        check("afterPause.onlyBundleIds",
              appsFromPauseAnswer(R"({"paused":true,"apps":["bad app","com.apple.Music",3,"com.apple.Music"]})") ==
                  std::vector<std::string>{music});
        // "[1]" is valid JSON but no object, so it tests the type check and not the parser.
        check("afterPause.garbageIsNothing",
              appsFromPauseAnswer("").empty() && appsFromPauseAnswer("not json").empty() && appsFromPauseAnswer("[1]").empty());
        // Both lines are valid answers, so a parser that went on past the line feed would show it
        // by returning com.b.
        check("afterPause.firstLineOnly",
              appsFromPauseAnswer("{\"paused\":true,\"apps\":[\"com.a\"]}\n{\"paused\":true,\"apps\":[\"com.b\"]}") ==
                  std::vector<std::string>{"com.a"});
        check("afterPause.readsTheLineAtOnce", readsTheLineAtOnce());
        check("afterPause.endedEmptyReadsEmpty", endedEmptyReadsEmpty());
        check("afterPause.silentWriterHitsTheDeadline", silentWriterHitsTheDeadline());
    }

    bool readsTheLineAtOnce() {
        auto pipe = pipePair();
        if (!pipe) return false;
        const std::string line = "{\"paused\":true,\"apps\":[\"com.spotify.client\"]}\n";
        if (platform::writeAll(pipe->write, line) != 0) return false;
        // The write end is still open here, so the line feed, not the end of input, has to finish
        // the read. The line feed is part of the returned text.
        return readFirstLine(pipe->read, 1000, clock_) == std::optional<std::string>(line);
    }

    bool endedEmptyReadsEmpty() {
        auto pipe = pipePair();
        if (!pipe) return false;
        // Closing the only writer ends the input at once; the result must be an empty string and
        // not none.
        pipe->closeWriter();
        return readFirstLine(pipe->read, 1000, clock_) == std::optional<std::string>("");
    }

    bool silentWriterHitsTheDeadline() {
        auto pipe = pipePair();
        if (!pipe) return false;
        double start = clock_.uptime();
        // The writer stays open and sends nothing, so only the deadline can end this call.
        bool nothing = !readFirstLine(pipe->read, 150, clock_);
        // The bound lies 11 ms under the deadline of 150, so a wait that ends slightly early still
        // passes. A late return is not checked.
        return nothing && (clock_.uptime() - start) * 1000.0 > 139;
    }

    const platform::Clock& clock_;
    const std::function<void(const std::string&)>& print_;
    long long passed_ = 0;
    long long failed_ = 0;
};

} // namespace

bool runSelftest(const platform::Clock& clock, const std::function<void(const std::string&)>& print) {
    // The temporary lives until run has returned, so its references to the arguments stay valid.
    return Checks(clock, print).run();
}

} // namespace tools

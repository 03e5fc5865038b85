// The self-check run over the program's pipes: its replay lines, its check
// lines, its summary, its done line and its exit status.
#include "platform/core/Json.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;

using Output = vesk::test::SelftestOutput;

Output selftest(const std::vector<std::string>& input, const std::vector<std::string>& args = {"--selftest"},
                ChildProcess::Options options = {}) {
    // Stray text and lines that are not objects are reported as failures of the calling test
    // without ending it, so every test here also checks the form of the output.
    Output output = vesk::test::runSelftest(input, args, options);
    for (const auto& text : output.unparsed) ADD_FAILURE() << text;
    for (const auto& line : output.lines) EXPECT_TRUE(line.is_object()) << line.dump();
    return output;
}

// Replay lines: everything the mode writes before its first check line.
std::vector<platform::Json> replayLines(const Output& run) {
    std::vector<platform::Json> lines;
    for (const auto& line : run.lines) {
        // The summary stops the scan too, so a run that wrote no check lines does not have its
        // closing lines counted as replay.
        if (vesk::test::isCheckLine(line) || line.contains("summary")) break;
        lines.push_back(line);
    }
    return lines;
}

TEST(SelftestProgram, EveryCheckPassesAndTheRunEndsWithItsSummary) {
    Output run = selftest({});
    ASSERT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines.back(), (platform::Json{{"t", "selftest"}, {"done", true}}));
    // The size test above guards this index: the summary is expected directly before the done
    // line.
    const auto& summary = run.lines[run.lines.size() - 2];
    ASSERT_TRUE(summary.value("summary", false)) << summary.dump();

    int checks = 0, failedAsWritten = 0;
    std::set<std::string> names;
    for (const auto& [name, pass] : run.checks()) {
        ++checks;
        EXPECT_TRUE(pass) << name;
        // insert() reports false for a name already in the set, which is how a check written twice
        // is caught.
        EXPECT_TRUE(names.insert(name).second) << "written twice: " << name;
    }
    // The summary belongs to the first run, so it is held against the verdicts as written and not
    // against checks(). With 40 checks, one of them a timing check cleared by a rerun, `checks` is
    // 40 and `failedAsWritten` 1, and the summary must say 39 passed and 1 failed.
    for (const auto& line : run.lines) failedAsWritten += vesk::test::isCheckLine(line) && !line.value("pass", false);
    EXPECT_GT(checks, 0);
    // Each written fail has to be matched by a name that a rerun cleared; a fail that no rerun
    // cleared makes the counts differ.
    EXPECT_EQ(failedAsWritten, static_cast<int>(run.passedOnARerun.size()));
    EXPECT_EQ(summary["passed"], checks - failedAsWritten);
    EXPECT_EQ(summary["failed"], failedAsWritten);
    // These lines come with no input given at all; the replay test below expects its own three in
    // their place.
    EXPECT_EQ(replayLines(run).size(), 18u);
}

TEST(SelftestProgram, TheEventsTheModeKeepsToItselfNeverAppear) {
    Output run = selftest({});
    const std::set<std::string> private_ = {"hover",          "panelHover",     "clickAway",     "editEnded",
                                            "draftEditFocus", "draftEditDirty", "typing",        "composeState",
                                            "escapeHint",     "fileDrop",       "heightSettled", "ready"};
    // A line without `t` reads as the empty string, which is not in the set, so notes and other
    // untyped lines pass.
    for (const auto& line : run.lines) EXPECT_EQ(private_.count(line.value("t", "")), 0u) << line.dump();
}

TEST(SelftestProgram, ReplayedInputIsHandledLineByLine) {
    Output run =
        selftest({"", "not json", "[1]", R"({"t":"config","tokens":{"surface":"#223344"},"strings":{"clearAll":"Tout effacer"}})",
                  R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"nowhere"})",
                  R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint"})"});
    ASSERT_EQ(run.status, 0);
    auto replay = replayLines(run);
    // Six lines go in and three come out: the empty line, the text that is not JSON and the array
    // leave nothing behind, and the config and the two views give one line each.
    ASSERT_EQ(replay.size(), 3u);
    EXPECT_EQ(replay[0]["note"], "config");
    // The config sets one token and one string, yet 11 entries are expected, so the note also
    // reports fields the message left out.
    EXPECT_EQ(replay[0]["parsed"].size(), 11u);
    EXPECT_EQ(replay[0]["parsed"]["surface"], "#223344");
    EXPECT_EQ(replay[0]["parsed"]["stringClearAll"], "Tout effacer");
    EXPECT_EQ(replay[1], (platform::Json{{"t", "selftest"}, {"dropped", "view"}, {"reason", "unknownState"}}));
    // This view differs from the one before only in its state, and must be dropped as stale, not
    // for an unknown state.
    EXPECT_EQ(replay[2], (platform::Json{{"t", "selftest"}, {"dropped", "view"}, {"reason", "dropStale"}}));
    EXPECT_TRUE(run.lines.back().value("done", false));
}

TEST(SelftestProgram, TheSelfCheckWinsOverTheOtherOfflineModes) {
    // The other mode's flag stands first in both lists, so a program that simply took the first
    // mode it met would fail here.
    for (const auto& args : {std::vector<std::string>{"--probe", "--selftest"},
                             std::vector<std::string>{"--snapshot", "/nonexistent/out", "--selftest"}}) {
        Output run = selftest({R"({"t":"ping"})"}, args);
        EXPECT_EQ(run.status, 0) << args[0];
        // back() on an empty vector is undefined, so the test has to stop here when nothing was
        // written.
        ASSERT_FALSE(run.lines.empty()) << args[0];
        EXPECT_TRUE(run.lines.back().value("done", false)) << args[0];
    }
}

// The dictation checks press real mics and send typed lines: those events are
// written to the output between the family's own check lines, stamped as the
// surface stamps them.
TEST(SelftestProgram, TheDictationSurfacesEventsReachTheOutput) {
    Output run = selftest({});
    ASSERT_EQ(run.status, 0);
    // The starting values make the assertion after the loop fail when no dict. check is found,
    // since the line count is not below 0. A single one fails as well, because `first` and `last`
    // are then equal.
    std::size_t first = run.lines.size(), last = 0;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (!vesk::test::isCheckLine(run.lines[i]) || !run.lines[i]["check"].get<std::string>().starts_with("dict.")) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, last);
    int toggles = 0;
    std::vector<std::string> sent;
    for (std::size_t i = first; i < last; ++i) {
        const auto& line = run.lines[i];
        if (line.value("t", "") == "composeMic" && line.value("op", "") == "toggle") {
            ++toggles;
            EXPECT_TRUE(line.value("captureId", "").starts_with("mic-")) << line.dump();
            // The default of 0 makes a line without an epoch fail, just as one with the wrong
            // epoch does.
            EXPECT_EQ(line.value("epoch", 0), 1) << line.dump();
        }
        if (line.value("t", "") == "typeSubmit") sent.push_back(line.value("text", ""));
    }
    EXPECT_GT(toggles, 0);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "please book the car"), sent.end());
}

// The lines that must not depend on where the run happens: everything but the
// timing notes.
std::vector<platform::Json> settledLines(const Output& run) {
    std::vector<platform::Json> lines;
    for (const auto& line : run.lines) {
        const std::string note = line.value("note", "");
        // Only the note's label is tested, so the check lines whose names begin with delta. are
        // kept and compared.
        const bool timed = note.find("scaling") != std::string::npos || note.starts_with("delta.");
        if (timed) continue;
        // A submitted line's client id and a mic capture's id are fresh on every run.
        platform::Json settled = line;
        // A timing check's verdict, and so the summary's counts, are the ones its
        // reruns settled on.
        if (vesk::test::isCheckLine(line) && run.passedOnARerun.contains(line.value("check", ""))) settled["pass"] = true;
        if (settled.value("summary", false)) {
            // A summary of 39 passed and 1 failed, with one check cleared by a rerun, becomes 40
            // and 0. Without this shift, a timing check failing in just one of the two runs
            // compared would make them differ.
            const int cleared = static_cast<int>(run.passedOnARerun.size());
            settled["passed"] = settled.value("passed", 0) + cleared;
            settled["failed"] = settled.value("failed", 0) - cleared;
        }
        // The id is replaced only where one was written, so a line that has lost its id still
        // shows up as a difference.
        if (settled.contains("clientId")) settled["clientId"] = "nq-";
        if (settled.contains("captureId")) settled["captureId"] = "mic-";
        lines.push_back(settled);
    }
    return lines;
}

TEST(SelftestProgram, TheRunIgnoresTheLocaleAndTimeZoneItIsGiven) {
    Output plain = selftest({});
    ChildProcess::Options elsewhere;
    // German number format uses a decimal comma, and Kiritimati is 14 hours ahead of UTC, so text
    // formatted by the machine's own settings would differ between the two runs.
    elsewhere.env = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "TZ=Pacific/Kiritimati"};
    Output moved = selftest({}, {"--selftest"}, elsewhere);
    EXPECT_EQ(moved.status, 0);
    // The vectors are compared element by element, so the order of the lines must match as well as
    // their content.
    EXPECT_EQ(settledLines(moved), settledLines(plain));
}

} // namespace

// The measured tables the self-check writes about its layout scenes, read from
// the real program's output.
#include "platform/core/Json.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;

// Runs the self-check as a child process and checks the tables it reports under fixed labels.
// Every call to notesOf starts a new run, with optional environment settings, expects exit status
// 0 and returns the notes by label. One test compares single values with known numbers; the other
// compares a plain run with one under a different environment.
std::map<std::string, platform::Json> notesOf(const std::vector<std::string>& env = {}) {
    ChildProcess::Options options;
    options.env = env;
    const vesk::test::SelftestOutput run = vesk::test::runSelftest({}, {"--selftest"}, options);
    EXPECT_EQ(run.status, 0);
    return run.notes();
}

TEST(SelftestSceneNotes, TheMeasuredTablesAreWritten) {
    auto notes = notesOf();
    const auto& disc = notes["compose.send-disc-placement"];
    // A label that is not in the output gives a null value here, which contains nothing, so the
    // test stops at this line.
    ASSERT_TRUE(disc.contains("rows"));
    ASSERT_EQ(disc["rows"].size(), 8u);
    for (const auto& row : disc["rows"]) {
        EXPECT_EQ(row["bottomGap"], 12) << row.dump();
        // The disc is expected to be centred only in a field of one row; the bottom gap of 12
        // holds for all eight.
        if (row["rows"] == 1) {
            EXPECT_EQ(row["discOffCentre"], 0) << row.dump();
        }
    }
    EXPECT_EQ(notes["turn.short-display-table"]["granted"], (platform::Json{240, 136, 0, 0}));
    const auto& sweep = notes["overflow.sweep"];
    EXPECT_EQ(sweep["cases"], 800);
    EXPECT_EQ(sweep["escaped"], 0);
    EXPECT_EQ(sweep["firstFailure"], "");
    const auto& floor = notes["draft.pressured-floor"];
    EXPECT_EQ(floor["firstBad"], "none");
    EXPECT_NE(floor["heldBand"], "never");
}

TEST(SelftestSceneNotes, TheClockAndTablesHoldUnderAnotherLocaleAndZone) {
    auto here = notesOf();
    // Kathmandu is 5 hours 45 minutes ahead of UTC, so a clock that assumes whole hours would show
    // up.
    auto there = notesOf({"LC_ALL=en_GB.UTF-8", "LC_TIME=de_DE.UTF-8", "TZ=Asia/Kathmandu"});
    for (const char* label : {"compose.send-disc-placement", "turn.short-display-table", "overflow.sweep",
                              "draft.pressured-floor", "film.row-resolve"})
        EXPECT_EQ(there[label], here[label]) << label;
}

} // namespace

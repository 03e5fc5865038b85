// What the self-check writes about the reply text and the streamed deltas, read
// from the real program's output: the notes carry what was measured, and the
// reply and receipt checks come out the same under another locale and zone.
#include "platform/core/Json.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;

// Both maps are looked up by name alone, so the order of the checks is not kept, and a repeated
// name leaves its last verdict.
struct Output {
    std::map<std::string, platform::Json> notes;
    std::map<std::string, bool> checks;
};

// Each call runs the program afresh, since the environment differs between the tests. `env` holds
// NAME=value entries and is empty by default.
Output runWith(const std::vector<std::string>& env = {}) {
    ChildProcess::Options options;
    options.env = env;
    const vesk::test::SelftestOutput output = vesk::test::runSelftest({}, {"--selftest"}, options);
    Output run;
    run.notes = output.notes();
    for (const auto& [name, pass] : output.checks()) run.checks[name] = pass;
    // This has to be an EXPECT: the fatal ASSERT forms return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(output.status, 0);
    return run;
}

TEST(SelftestReplyNotes, TheDeltaNotesCarryTheirMeasuredFields) {
    const Output run = runWith();
    const std::map<std::string, std::vector<const char*>> fields = {
        {"delta.stream-ladder-20k",
         {"secs40", "secs80", "secs160", "perDeltaMs40", "perDeltaMs160", "ratio80over40", "ratio160over80"}},
        {"delta.single-delta-vs-reply-length", {"ms10k", "ms20k", "ratio"}},
        {"delta.stream-ladder-growing-125-char-chunks", {"secs40", "secs80", "secs160", "ratio80over40", "ratio160over80"}},
        {"delta.the-snaps-share-of-a-stream", {"withSnap", "withoutSnap", "share"}},
        {"delta.scrollback-share-of-a-stream",
         {"msPerDeltaBare", "msPerDeltaClosedThread", "msPerDeltaOpenThread", "closedOverBare", "openOverBare"}}};
    for (const auto& [label, keys] : fields) {
        ASSERT_TRUE(run.notes.count(label)) << label;
        const auto& note = run.notes.at(label);
        for (const char* key : keys) {
            // The test must stop here if the field is missing, because reading an absent key from
            // a const JSON object is undefined.
            ASSERT_TRUE(note.contains(key)) << label << " " << key;
            EXPECT_TRUE(note[key].is_number()) << label << " " << key;
            // Zero fails too, so a time or ratio that was written but never filled in does not
            // pass as a measurement.
            EXPECT_GT(note[key].get<double>(), 0) << label << " " << key;
        }
    }
    const auto& floor = run.notes.at("notifContext.floor");
    // Half a unit of slack is allowed: against a floor of 100 a viewport of 99.5 passes and one of
    // 99.4 fails.
    EXPECT_GE(floor["viewport"].get<double>() + 0.5, floor["floor"].get<double>());
    EXPECT_TRUE(floor["bar"].is_object());
    EXPECT_TRUE(run.notes.at("copy.reply-fingerprint")["fp"].get<std::string>().starts_with("bar="));

    // A whole-thread copy reaches rows that were never built, on one type spec.
    const auto& cost = run.notes.at("select.copy-cost");
    EXPECT_GT(cost["nonResident"].get<int>(), 0);
    // With the line above, this asks for a mix: of 100 selected rows, 1 to 99 may be non-resident,
    // but not none and not all.
    EXPECT_LT(cost["nonResident"].get<int>(), cost["selected"].get<int>());
    EXPECT_EQ(cost["specsBuilt"].get<int>(), 1);
    // The cap is pinned exactly, so changing it in the program means changing it here.
    EXPECT_EQ(cost["rowCap"].get<int>(), 4000);
    // The answer grew under the selection; the copied share stayed as it was chosen.
    const auto& share = run.notes.at("select.frozen-live-share");
    EXPECT_GT(share["after"].get<int>(), share["before"].get<int>());
    // If the share was 120 before and 200 after, `frozen` must still be 120.
    EXPECT_EQ(share["frozen"].get<int>(), share["before"].get<int>());
}

TEST(SelftestReplyNotes, ReceiptStampsAndCopyRulesHoldUnderAnotherLocaleAndZone) {
    // Lord Howe is ten and a half hours ahead of UTC, and eleven in summer, so a stamp that
    // slipped into local time would be off in its minutes as well as its hours for part of the
    // year.
    const Output there = runWith({"LC_ALL=de_DE.UTF-8", "LC_TIME=de_DE.UTF-8", "TZ=Australia/Lord_Howe"});
    for (const char* name :
         {"receipt.a-pushed-instant-is-read", "receipt.a-pushed-instant-is-not-the-local-clock",
          "receipt.the-fixture-clock-is-unchanged", "copy.rendered-text-keeps-the-words",
          "notifContext.grown-list-reveals-newest-context", "working.a-long-line-is-truncated-in-the-middle",
          "receipt.the-controller-renders-the-pushed-instant", "receipt.the-controller-follows-a-new-pushed-instant",
          "receipt.a-reply-without-one-clears-the-stamp",
          "select.a-selection-across-the-streaming-answer-copies-only-what-was-highlighted"}) {
        // A check that was not written stops the test with its name, before at() could throw
        // without naming it.
        ASSERT_TRUE(there.checks.count(name)) << name;
        EXPECT_TRUE(there.checks.at(name)) << name;
    }
}

} // namespace

// What the self-check writes about streamed answers, the reader's edge rules
// and the working line, read from the real program's output: each check once
// and in the run's order, and the frame-counted notes agreeing with the checks.
#include "platform/core/Json.h"
#include "tests/notch-surface/selfcheck/SelftestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// `checks` keeps the order and any repeats, which the order test needs; `verdicts` is for looking
// up one name, and a repeated name would leave its last verdict there.
struct Output {
    std::map<std::string, platform::Json> notes;
    std::vector<std::string> checks;
    std::map<std::string, bool> verdicts;
};

// The program is run once per test process, on the first call, and the tests below share the
// result. They only read it, so they can run in any order or alone.
const Output& run() {
    static const Output output = [] {
        // This local hides the function of the same name. Calling the function in here would enter
        // the static's initialisation a second time, which is undefined.
        const vesk::test::SelftestOutput run = vesk::test::runSelftest();
        Output out;
        out.notes = run.notes();
        for (const auto& [name, pass] : run.checks()) {
            out.checks.push_back(name);
            out.verdicts[name] = pass;
        }
        // The check is made only while the result is built, so a bad exit status is reported
        // against whichever test calls run() first.
        EXPECT_EQ(run.status, 0);
        return out;
    }();
    return output;
}

bool family(const std::string& name) {
    // The dot is part of each prefix, so a name must belong to the family itself and not merely
    // begin with the same letters.
    for (const char* prefix : {"stream.", "reader.", "edge.", "status."})
        if (name.starts_with(prefix)) return true;
    // Of the ride. checks only this one is taken in; the others are left out of the comparison
    // below.
    return name == "ride.row-bottom-stays-bottomPad-above-live-edge.streamed-lines";
}

TEST(SelftestStreamNotes, EachCheckIsWrittenOnceInTheRunsOrder) {
    // The whole list is compared, so a check in these families that is added, removed, renamed,
    // repeated or moved fails the test, and a new one has to be entered at the place where the run
    // writes it. The single ride. check stands between two stream. checks, so the list cannot be
    // sorted or grouped by prefix.
    const std::vector<std::string> expected = {
        "edge.a-clamped-column-is-ruled-at-both-edges",
        "edge.every-clipped-edge-is-one-hairline-thick-and-nothing-more",
        "edge.the-top-rule-is-silent-until-the-reader-leaves-the-top",
        "stream.the-fixture-really-built-a-pinned-stack",
        "stream.the-streamed-answer-really-grew-the-column",
        "stream.the-pending-voiceover-element-retired-with-the-words",
        "stream.the-compose-row-slides-by-exactly-the-answers-growth",
        "stream.nothing-pinned-is-left-under-the-streamed-answer",
        "stream.a-second-delta-slides-from-the-slid-position",
        "stream.the-pending-glyph-retired-when-the-words-arrived",
        "reader.a-document-that-fits-is-at-its-bottom",
        "reader.at-the-bottom-is-one-point-of-tolerance-and-no-more",
        "reader.a-following-reader-lands-on-the-new-bottom",
        "reader.a-reader-who-scrolled-up-keeps-his-origin-clamped-to-the-travel",
        "reader.the-fixture-is-a-clamped-answer-with-somewhere-to-scroll",
        "reader.a-new-turn-reads-from-the-first-line",
        "reader.a-reader-at-the-bottom-follows-the-stream",
        "reader.a-reader-who-scrolled-up-is-not-yanked-by-the-stream",
        "reader.a-selection-and-the-place-both-survive-a-delta",
        "reader.the-queued-bubble-really-rebuilt-the-answer",
        "reader.a-queued-bubble-keeps-a-reader-who-scrolled-up-at-his-line",
        "reader.a-receipt-keeps-a-reader-who-scrolled-up-at-his-line",
        "reader.a-queued-bubble-keeps-a-following-reader-at-the-bottom",
        "reader.a-following-reader-still-follows-after-a-rebuild",
        "reader.the-final-snapshot-keeps-a-following-reader-at-the-bottom",
        "reader.the-final-snapshot-keeps-a-reader-who-scrolled-up-at-his-line",
        "reader.a-new-turn-starts-at-the-first-line-again",
        "reader.an-answer-landing-whole-on-a-pending-turn-reads-from-its-first-line",
        "edge.a-built-rule-answers-at-once-and-never-fades-in",
        "edge.the-claim-moves-with-the-reader-and-the-paint-starts-where-it-was",
        "edge.halfway-through-the-fade-both-rules-are-half-drawn",
        "edge.the-fade-is-120ms-and-lands-exactly",
        "edge.a-rebuild-mid-answer-keeps-both-rules-drawn-without-a-fade",
        "edge.under-reduced-motion-the-rule-steps",
        "reader.mid-ride-the-scroller-is-drawn-shorter-than-its-rest",
        "reader.mid-ride-a-following-reader-still-reads-as-following",
        "reader.a-delta-mid-ride-still-follows",
        "edge.a-rule-the-stream-builds-is-new-and-fades-in",
        "reader.a-wrap-at-the-cap-keeps-a-following-reader-on-the-bottom-every-frame",
        "reader.after-a-wrap-at-the-cap-the-stream-still-follows",
        "reader.a-wrap-at-the-cap-leaves-a-reader-who-scrolled-up-at-his-line",
        "edge.the-thread-fixture-is-open-scrollable-and-parked-at-the-newest-message",
        "edge.a-same-turn-rebuild-with-the-thread-open-keeps-its-rules-still",
        "edge.a-status-line-rebuild-with-the-thread-open-keeps-its-rules-still",
        "edge.a-same-turn-rebuild-mid-thread-keeps-both-rules-drawn",
        "reader.an-up-wheel-scrolls-the-answer-until-its-first-line-then-opens-the-thread",
        "status.only-the-working-line-changed-is-read-key-by-key",
        "status.wire-values-compare-as-the-wire-carries-them",
        "status.the-plan-reads-what-the-new-line-moved",
        "status.a-working-line-patch-keeps-every-view-on-the-panel",
        "status.voiceover-hears-the-new-line-on-the-same-element",
        "status.the-line-crosses-over-in-120ms",
        "status.a-line-landing-mid-swap-steps-nothing-on-the-glass",
        "status.more-than-the-line-takes-the-full-path",
        "status.a-press-still-answered-here-takes-the-full-path",
        "status.the-threads-pending-row-is-relabelled-in-place",
        "status.the-island-retargets-its-width-spring-without-a-rebuild",
        "status.the-mark-goes-with-its-words",
        "status.every-line-the-glass-drew-is-repainted",
        "status.a-held-focus-request-still-patches-the-line",
        "status.reduced-motion-takes-the-new-line-in-one-step",
        "status.the-patched-glass-is-the-glass-a-rebuild-draws",
        "stream.nothing-pinned-is-left-under-the-streamed-answer-on-any-frame",
        "stream.a-streamed-line-never-crops-the-row",
        "ride.row-bottom-stays-bottomPad-above-live-edge.streamed-lines",
        "stream.the-ride-lands-on-the-fresh-layout",
        "stream.a-queued-bubble-rides-with-the-row-and-is-never-cut",
    };
    std::vector<std::string> written;
    // copy_if keeps order and repeats, so a check written twice appears twice in `written` and no
    // longer matches the list.
    std::copy_if(run().checks.begin(), run().checks.end(), std::back_inserter(written), family);
    EXPECT_EQ(written, expected);
}

TEST(SelftestStreamNotes, TheFrameCountedNotesAgreeWithTheirChecks) {
    const Output& out = run();
    // at() throws when the label is missing, which fails the test instead of comparing against an
    // empty note.
    const auto& repainted = out.notes.at("status.repainted");
    // The frame count is pinned exactly, so zero stale frames cannot be reached by looking at
    // fewer frames.
    EXPECT_EQ(repainted["frames"], 50);
    EXPECT_EQ(repainted["staleFrames"], 0);
    // The field is expected to be absent altogether when no frame was stale, not present with a
    // zero or a null.
    EXPECT_FALSE(repainted.contains("firstStale"));
    // None of the checks looked up in this test is a timing check, so no rerun can change its
    // verdict: verdict and notes both come from the first run.
    EXPECT_TRUE(out.verdicts.at("status.every-line-the-glass-drew-is-repainted"));

    const int fadeFrames = out.notes.at("edge.fade")["frames"].get<int>();
    // The check's name gives the fade 120 ms; spread over that time, 14 to 16 frames is one about
    // every 7.5 to 8.6 ms. The range allows one frame either side of 15.
    EXPECT_GE(fadeFrames, 14);
    EXPECT_LE(fadeFrames, 16);
    EXPECT_TRUE(out.verdicts.at("edge.the-fade-is-120ms-and-lands-exactly"));

    const auto& swap = out.notes.at("status.swap");
    // JSON numbers compare by value, so these hold whether the program writes 0 and 1 or 0.0 and
    // 1.0, but there is no tolerance: a swap that ends at 0.99 fails.
    EXPECT_EQ(swap["start"], 0);
    EXPECT_EQ(swap["end"], 1);
    const auto& midSwap = out.notes.at("status.mid-swap");
    // The bound is strict on a whole number: 2 passes and 3 fails.
    EXPECT_LT(midSwap["mostLines"].get<int>(), 3);
    // The limit itself is allowed, so a step of 0.07 passes and one of 0.08 fails.
    EXPECT_LE(midSwap["worstInkStep"].get<double>(), 0.07);

    const auto& bubble = out.notes.at("stream.queued-bubble");
    EXPECT_GE(bubble["frames"].get<int>(), 21);
    // A gap of exactly 4 fails; the resting gap has to be larger.
    EXPECT_GT(bubble["restGapPt"].get<double>(), 4);
    EXPECT_TRUE(out.verdicts.at("stream.a-queued-bubble-rides-with-the-row-and-is-never-cut"));

    const auto& rules = out.notes.at("edge.rules");
    EXPECT_GE(rules["count"].get<int>(), 2);
    // 0.5 is exact in binary floating point, so equality needs no tolerance here.
    for (const auto& height : rules["heights"]) EXPECT_EQ(height, 0.5);
}

} // namespace

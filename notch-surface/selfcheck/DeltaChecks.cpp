// The streaming reply path: the incremental tail update agrees with a full
// render and falls back when it cannot extend, one delta costs about the same
// however long the reply is, the whole-line snap does not dominate a stream,
// the layout and the reader share one reply build, and a thread under the
// answer is measured once per stream.
#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/layout/RowMeasure.h"
#include "notch-surface/selfcheck/DeltaRuns.h"
#include "notch-surface/selfcheck/MarkdownInspectors.h"
#include "notch-surface/selfcheck/ReplyRender.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/view/ReplyTail.h"
#include "notch-surface/wire/ReplyBuild.h"
#include "notch-surface/wire/Typography.h"
#include "platform/text/LinkDetector.h"

#include <algorithm>
#include <limits>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::AttributedString;
using platform::Json;
using platform::TextRange;

// A single delta takes a fraction of a millisecond, so the two lengths are
// sampled in alternating rounds: both see the machine in the same moments, and
// each keeps its least time.
constexpr int singleDeltaSamples = 5;
// Each length gets five rounds with five samples requested per round, and the least time over all
// of them is kept.
constexpr int singleDeltaRounds = 5;
// The scrollback runs alternate bare, closed and open for the same reason.
constexpr int scrollbackRounds = 7;

// A zero denominator gives 0 instead of infinity. Zero would slip under an upper bound, so the
// checks that use a ratio also require it, or the time it is divided by, to be above 0.
double ratio(double over, double under) { return under == 0 ? 0 : over / under; }

// Returning by value copies the rendered string. applyReplyTail edits its first argument in place,
// and the copy keeps that edit away from the rendered object fullOf returned.
AttributedString mutableCopy(const TypoSpec& typo, const Tokens& tokens, const std::string& text) {
    return *fullOf(typo, tokens, text);
}

void anchorChecks(Frame& frame) {
    // In "hello wor" the space is at index 5, so the anchor keeps "hello" and leaves " wor" to be
    // redone, since a later delta may still extend that word. With no space there is nothing
    // settled to keep, and the anchor is 0.
    frame.check("delta.anchor-backs-up-to-word-start", replyAppendAnchor("hello wor") == 5);
    frame.check("delta.anchor-0-on-single-word", replyAppendAnchor("hello") == 0);
    frame.check("delta.anchor-0-on-empty", replyAppendAnchor("") == 0);
}

void tailChecks(Frame& frame, const TypoSpec& typo) {
    const Tokens& tokens = *frame.tokens;
    const std::string start = "Priya is on your calendar at";
    AttributedString ranged = mutableCopy(typo, tokens, start);
    const auto full = fullOf(typo, tokens, start + " 2pm today.");
    // True means the tail was extended in place. False is not a failure: it says that the whole
    // text was replaced, and the target must still end up equal to the full render, as the later
    // checks in this function confirm.
    frame.check("delta.takes-ranged-path", applyReplyTail(ranged, *full, false));
    frame.check("delta.ranged-path-produces-full-text", ranged.string() == full->string());

    const std::string host = deltaRun::meetingAddress.substr(0, deltaRun::meetingAddress.find('/'));
    // The first text stops inside the address, at most 11 characters into the host and before the
    // slash. The next delta therefore has to complete a link that was cut in two.
    AttributedString split = mutableCopy(typo, tokens, "join at " + host.substr(0, 11));
    const auto joined = fullOf(typo, tokens, "join at " + deltaRun::meetingAddress);
    applyReplyTail(split, *joined, false);
    const auto splitLinks = links(split);
    frame.check("delta.split-url-linkifies-as-one", splitLinks == std::vector<std::string>{"http://" + deltaRun::meetingAddress});
    frame.check("delta.linkify-parity-with-snapshot", splitLinks == links(*joined));

    // With markdown on, the update must decline the ranged path even though "- one" is a prefix of
    // the longer source.
    const TypoSpec md = TypoSpec::from({{"_md", true}}, tokens);
    AttributedString list = *md.replyAttributed("- one", tokens, true);
    const auto longer = md.replyAttributed("- one\n- two", tokens, true);
    frame.check("delta.markdown-falls-back", !applyReplyTail(list, *longer, true) && list.string() == longer->string());
    frame.check("delta.markdown-fallback-still-correct",
                list.string().find("\u2022") != std::string::npos && list.string().find("- ") == std::string::npos);

    // The two texts differ from the first character, so there is no common start to extend, and
    // the old text must be gone entirely.
    AttributedString divergent = mutableCopy(typo, tokens, "totally different text");
    const auto here = fullOf(typo, tokens, "Dana is here.");
    frame.check("delta.divergent-prefix-falls-back", !applyReplyTail(divergent, *here, false));
    frame.check("delta.divergent-prefix-still-correct", divergent.string() == "Dana is here.");
}

void clampChecks(Frame& frame) {
    // A range that ends exactly at the text's length is still valid: {0, 20} in 20 characters
    // stays as it is.
    frame.check("delta.selection-preserved", clampSelection(TextRange{3, 4}, 20) == TextRange{3, 4} &&
                                                 clampSelection(TextRange{0, 20}, 20) == TextRange{0, 20});
    // The start is clamped first and the length is then cut to what remains. {15, 10} in 20 keeps
    // 5, and a start of -2 with length 30 becomes {0, 20}.
    frame.check("delta.selection-clamped-past-end",
                clampSelection(TextRange{15, 10}, 20) == TextRange{15, 5} && clampSelection(-2, 30, 20) == TextRange{0, 20});
    // A start past the end becomes a caret at the end, so {25, 3} gives {20, 0}. A negative length
    // counts as 0.
    frame.check("delta.selection-clamped-location",
                clampSelection(TextRange{25, 3}, 20) == TextRange{20, 0} && clampSelection(40, -1, 20) == TextRange{20, 0});
}

// The three times belong to 40, 80 and 160 deltas. With a constant cost per delta both ratios come
// out near 2; for example 0.1, 0.2 and 0.4 seconds give 2 and 2. The ratios use the unrounded
// times.
Json ladderNote(double s40, double s80, double s160) {
    return {{"secs40", rounded(s40, 4)},
            {"secs80", rounded(s80, 4)},
            {"secs160", rounded(s160, 4)},
            {"ratio80over40", rounded(ratio(s80, s40), 2)},
            {"ratio160over80", rounded(ratio(s160, s80), 2)}};
}

void streamTimingChecks(Frame& frame) {
    using deltaRun::deltaRunSecs;
    // Two short runs are made and their times dropped, so that first-use costs do not land in the
    // first rung of the ladder.
    for (int i = 0; i < 2; ++i) (void)deltaRunSecs(frame, 20000, 4);
    const double s40 = deltaRunSecs(frame, 20000, 40), s80 = deltaRunSecs(frame, 20000, 80),
                 s160 = deltaRunSecs(frame, 20000, 160);
    Json ladder = ladderNote(s40, s80, s160);
    // Seconds for the whole run become milliseconds per delta: 0.08 seconds over 40 deltas is 2
    // ms. The ladder is recorded as a note and does not pass or fail.
    ladder["perDeltaMs40"] = rounded(s40 / 40 * 1000, 2);
    ladder["perDeltaMs160"] = rounded(s160 / 160 * 1000, 2);
    frame.note("delta.stream-ladder-20k", ladder);

    // Starting at infinity lets the first sample win std::min. Both values are in seconds until
    // the note multiplies them by 1000.
    double ms10k = std::numeric_limits<double>::infinity(), ms20k = ms10k;
    for (int round = 0; round < singleDeltaRounds; ++round) {
        ms10k = std::min(ms10k, deltaRun::fastestDeltaRun(frame, 10000, 1, singleDeltaSamples));
        ms20k = std::min(ms20k, deltaRun::fastestDeltaRun(frame, 20000, 1, singleDeltaSamples));
    }
    const double lengthRatio = ratio(ms20k, ms10k);
    frame.note("delta.single-delta-vs-reply-length",
               {{"ms10k", rounded(ms10k * 1000, 2)}, {"ms20k", rounded(ms20k * 1000, 2)}, {"ratio", rounded(lengthRatio, 2)}});
    // The reply doubles in length, so linear cost gives a ratio near 2 and quadratic cost one near
    // 4. The bound of 3 lies between them and leaves room for timing noise.
    frame.check("delta.one-delta-scales-linearly-with-the-reply-length", lengthRatio > 0 && lengthRatio < 3);

    // Here the length grows with the count, and 5000/40, 10000/80 and 20000/160 are all 125
    // characters per delta.
    frame.note("delta.stream-ladder-growing-125-char-chunks",
               ladderNote(deltaRunSecs(frame, 5000, 40), deltaRunSecs(frame, 10000, 80), deltaRunSecs(frame, 20000, 160)));

    // The two settings alternate within each round and keep their least times, so a slow moment on
    // the machine does not fall on one of them alone.
    double withSnap = std::numeric_limits<double>::infinity(), withoutSnap = withSnap;
    for (int round = 0; round < 3; ++round) {
        LayoutEngine::snapDisabledForTest = false;
        withSnap = std::min(withSnap, deltaRunSecs(frame, 10000, 80));
        LayoutEngine::snapDisabledForTest = true;
        withoutSnap = std::min(withoutSnap, deltaRunSecs(frame, 10000, 80));
    }
    // The loop ends with the snap disabled. The flag is shared by every layout, so it must be put
    // back before the later checks compute theirs.
    LayoutEngine::snapDisabledForTest = false;
    // A share of 1 means that the snap costs nothing measurable. At 3 it would take two thirds of
    // the run, which is where the check fails.
    const double share = ratio(withSnap, withoutSnap);
    frame.note("delta.the-snaps-share-of-a-stream",
               {{"withSnap", rounded(withSnap, 4)}, {"withoutSnap", rounded(withoutSnap, 4)}, {"share", rounded(share, 2)}});
    frame.check("delta.the-whole-line-snap-does-not-dominate-a-stream", share > 0 && share < 3);
}

void sharedBuildChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    const std::string text = deltaRun::paragraph + " tail";
    const TypoSpec typo = TypoSpec::from(Json::object(), tokens);
    // Clearing the memo first makes the compute call build the reply itself, whatever earlier
    // checks left behind. The count is then read as a baseline, and the later comparison uses the
    // difference.
    ReplyBuild::reset();
    const int b0 = ReplyBuild::builds;
    (void)LayoutEngine::compute(frame.fixtureGeometry, SurfaceState::reply, {{"typeRow", true}}, text, false, tokens,
                                std::nullopt, false);
    // Text, tokens and style match what compute was given, so this call must find the build
    // already made. Two requests then add up to one build.
    const auto a = typo.replyAttributed(text, tokens, true);
    frame.check("delta.compute-and-the-render-share-one-build", ReplyBuild::builds - b0 == 1);
    frame.check("delta.the-memo-returns-the-same-object", typo.replyAttributed(text, tokens, true) == a);
    // Three calls follow, each differing from the one before: first the text, then the last
    // argument, then the material. A memo key that overlooked one of these would give fewer than 3
    // builds.
    const int b1 = ReplyBuild::builds;
    (void)typo.replyAttributed(text + " more", tokens, true);
    (void)typo.replyAttributed(text + " more", tokens, false);
    // The tokens are copied before they are changed, because the frame's own tokens are used by
    // the checks that follow.
    Tokens pearl = tokens;
    pearl.material = NotchMaterial::pearl;
    pearl.reducedTransparency = false;
    (void)TypoSpec::from(Json::object(), pearl).replyAttributed(text + " more", pearl, false);
    frame.check("delta.a-changed-text-voice-or-material-rebuilds", ReplyBuild::builds - b1 == 3);
    // The detector is a shared service: it resolves when it finds a bare host.
    frame.check("delta.the-link-detector-resolves", platform::detectLinks("see " + deltaRun::meetingAddress).size() == 1);
}

// Even rows are the user's and odd rows are vesk's, so 1000 rows hold 500 of each. The row number
// makes every text different, and the answers carry bold text and a link so that they exercise the
// full rendering.
Json historyRows(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2 == 0)
            rows.push_back({{"who", "user"}, {"text", "question " + n + " \u2014 what happened with the Q3 numbers?"}});
        else
            rows.push_back({{"who", "vesk"},
                            {"text", "answer " + n + " \u2014 **Dana** moved it to 3pm, and the deck is in the thread. See " +
                                         deltaRun::meetingAddress + " for the room."}});
    }
    return rows;
}

void threadCostChecks(Frame& frame) {
    // The three payloads are built from one another, so bare and closed differ only in the
    // history, and closed and open only in "scrolled".
    const Json bare = deltaRun::questionPayload();
    Json closed = bare;
    closed["history"] = historyRows(1000);
    Json open = closed;
    open["scrolled"] = true;
    double best[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity()};
    // The positions here must match those in best: 0 is bare, 1 is closed and 2 is open. The
    // ratios below divide by index 0.
    const Json* kinds[3] = {&bare, &closed, &open};
    for (int round = 0; round < scrollbackRounds; ++round)
        for (int k = 0; k < 3; ++k) best[k] = std::min(best[k], deltaRun::deltaRunWith(frame, *kinds[k], 40));
    const double closedOver = ratio(best[1], best[0]), openOver = ratio(best[2], best[0]);
    frame.note("delta.scrollback-share-of-a-stream", {{"msPerDeltaBare", rounded(best[0] / 40 * 1000, 2)},
                                                      {"msPerDeltaClosedThread", rounded(best[1] / 40 * 1000, 2)},
                                                      {"msPerDeltaOpenThread", rounded(best[2] / 40 * 1000, 2)},
                                                      {"closedOverBare", rounded(closedOver, 2)},
                                                      {"openOverBare", rounded(openOver, 2)}});
    // The best[0] > 0 test is needed because ratio returns 0 for a zero time, and 0 would pass the
    // upper bound.
    frame.check("delta.a-closed-thread-costs-nothing-per-delta", best[0] > 0 && closedOver < 1.5);
    // With a bare time of 0.10 seconds, an open thread may take just under 0.20. Measuring 1000
    // rows again on each of 40 deltas would mean 40000 row measurements instead of 1000.
    frame.check("delta.an-open-thread-measures-its-rows-once-not-once-per-delta", best[0] > 0 && openOver < 2.0);

    const auto passes = [] { return LayoutEngine::historyMemo().measurePasses; };
    // The timing runs above have already filled the memo with this same thread. Without the reset
    // the stream would find its rows there, and the count would not show the single pass being
    // checked.
    LayoutEngine::resetHistMemo();
    (void)deltaRun::deltaRunWith(frame, open, 40);
    frame.check("delta.a-forty-delta-stream-measures-the-scrollback-once", passes() == 1);
    // One row is removed, leaving 999, and the memo is deliberately not reset. The count must go
    // from 1 to 2, so this step depends on the stream run just before it.
    Json trimmed = open;
    trimmed["history"].erase(trimmed["history"].size() - 1);
    (void)LayoutEngine::compute(frame.fixtureGeometry, SurfaceState::reply, trimmed, "x", false, *frame.tokens, std::nullopt,
                                false);
    frame.check("delta.a-changed-thread-still-misses-the-memo", passes() == 2);
    // The count has to start from 0 again, because a closed thread is expected to leave it there.
    LayoutEngine::resetHistMemo();
    (void)LayoutEngine::compute(frame.fixtureGeometry, SurfaceState::reply, closed, "x", false, *frame.tokens, std::nullopt,
                                false);
    frame.check("delta.a-closed-thread-never-measures-its-rows", passes() == 0);
    // The memo is shared, so it is left empty for whatever computes a layout next.
    LayoutEngine::resetHistMemo();
}

} // namespace

// The timing group restores the snap flag, and the last two groups reset the memos they count on,
// so a group does not rely on what an earlier one left behind.
void deltaChecks(Frame& frame) {
    const TypoSpec typo = TypoSpec::from(Json::object(), *frame.tokens);
    anchorChecks(frame);
    tailChecks(frame, typo);
    clampChecks(frame);
    streamTimingChecks(frame);
    sharedBuildChecks(frame);
    threadCostChecks(frame);
}

} // namespace notch::selfcheck

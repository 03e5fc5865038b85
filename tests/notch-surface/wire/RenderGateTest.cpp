/*
 * Feeds a RenderGate sequences of stamped views and deltas and checks the verdict for each. Most
 * cases are tables handed to run, which keeps one gate for the whole table, so a row's expected
 * result depends on the rows above it. The delta case calls the gate directly and also reads its
 * stored number and turn.
 */
#include "notch-surface/wire/RenderGate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace notch {
namespace {

using Verdict = RenderGate::Verdict;

// An empty epoch or seq stands for a message that came without that stamp. The flag is compared
// after refused steps too.
struct Step {
    bool view; // else a delta or a wave
    std::optional<std::int64_t> epoch;
    std::string turn;
    std::optional<std::int64_t> seq;
    Verdict expected;
    bool turnChangedAfter;
};

// A mismatch does not stop the loop, so later failures may only follow from the first step
// reported.
void run(const std::vector<Step>& steps) {
    RenderGate gate;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        auto verdict =
            step.view ? gate.admitView(step.epoch, step.turn, step.seq) : gate.admitDelta(step.epoch, step.turn, step.seq);
        EXPECT_EQ(rawValue(verdict), rawValue(step.expected)) << "step " << i;
        EXPECT_EQ(gate.turnChanged, step.turnChangedAfter) << "step " << i;
    }
}

constexpr bool view = true;
constexpr bool delta = false;

TEST(RenderGate, ViewsWithinOneEpochMustRiseAndMarkTurnChanges) {
    run({
        {view, 5, "a", 10, Verdict::accept, true},     // the first view always opens the turn
        {view, 5, "a", 10, Verdict::dropStale, false}, // the same again
        {view, 5, "a", 11, Verdict::accept, false},
        {view, 5, "b", 12, Verdict::accept, true},
        {view, 5, "b", 12, Verdict::dropStale, false}, // a refusal clears the flag
    });
}

// After 10 in epoch 5, epoch 6 takes 1 and then 2, so the count follows the new epoch. The turn is
// still "a", so a new epoch alone does not set the flag.
TEST(RenderGate, NewerEpochRestartsTheCountOlderIsDropped) {
    run({
        {view, 5, "a", 10, Verdict::accept, true},
        {view, 4, "a", 99, Verdict::dropEpoch, false},
        {view, 6, "a", 1, Verdict::accept, false}, // lower number, newer epoch: taken
        {view, 6, "a", 2, Verdict::accept, false},
    });
}

// The last row opens turn "a" as a first view would: had a refused row stored its turn,
// turnChanged would be false here.
TEST(RenderGate, MissingStampsAreDroppedWithoutChangingTheGate) {
    run({
        {view, std::nullopt, "a", 1, Verdict::dropMissing, false},
        {view, 1, "a", std::nullopt, Verdict::dropMissing, false},
        {delta, 1, "a", std::nullopt, Verdict::dropMissing, false},
        {view, 1, "a", 1, Verdict::accept, true},
    });
}

TEST(RenderGate, DeltasMustMatchEpochAndTurnAndShareTheCounter) {
    RenderGate gate;
    EXPECT_EQ(gate.admitDelta(5, "a", 1), Verdict::dropEpoch); // before any view
    EXPECT_EQ(gate.admitView(5, "a", 10), Verdict::accept);
    EXPECT_EQ(gate.admitDelta(6, "a", 11), Verdict::dropEpoch);
    EXPECT_EQ(gate.admitDelta(4, "a", 11), Verdict::dropEpoch);
    // With the epoch matching, a foreign turn counts as stale even though 11 is above 10.
    EXPECT_EQ(gate.admitDelta(5, "b", 11), Verdict::dropStale);
    EXPECT_EQ(gate.admitDelta(5, "a", 10), Verdict::dropStale); // equal to the view's number
    // Numbers need only rise, not follow on: 13 is taken straight after 10.
    EXPECT_EQ(gate.admitDelta(5, "a", 13), Verdict::accept);
    EXPECT_EQ(gate.lastSeq, 13);
    EXPECT_TRUE(gate.turnChanged);                             // deltas leave the view's flag alone
    EXPECT_EQ(gate.admitView(5, "a", 12), Verdict::dropStale); // a view in between is now stale
    EXPECT_EQ(gate.turnId, "a");
}

TEST(RenderGate, VerdictRawValuesRoundTrip) {
    for (auto verdict : {Verdict::accept, Verdict::dropEpoch, Verdict::dropStale, Verdict::dropMissing}) {
        EXPECT_EQ(verdictFromRaw(rawValue(verdict)), verdict);
    }
    // The lookup is case-sensitive, and an unknown name gives no verdict.
    EXPECT_EQ(verdictFromRaw("DropStale"), std::nullopt);
}

} // namespace
} // namespace notch

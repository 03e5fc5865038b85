// The thread's multi-row selection on its pure rules: how an anchor and a lead
// resolve into row ranges, what a copy joins and caps, which presses start a
// drag, how a memo follows a history splice and how a drag autoscrolls.
#include "notch-surface/selfcheck/SelectionProbes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/Event.h"

#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using Anchor = Surface::SelectionAnchor;

// Reduces a selection to its row keys in order, for the checks that care which rows are covered
// and not which characters.
std::vector<std::string> keysOf(const std::vector<RowSelection>& rows) {
    std::vector<std::string> keys;
    for (const auto& r : rows) keys.push_back(r.key);
    return keys;
}

// Each anchor or lead is a (row, character) pair whose row is a position in the seven-row fixture,
// not the number inside a key. Position 2 is "hist.1.vesk", because the channel tag at position 1
// has no key of its own in the results. Likewise the meeting card at position 4 sits between
// "hist.2.user" and "hist.3.vesk".
void resolutionChecks(Frame& frame) {
    // The lead character is exclusive, so 3 to 9 gives location 3 and length 9 - 3 = 6.
    frame.check("select.a-drag-inside-one-row-is-one-ordinary-range", pairsEqual(sels({2, 3}, {2, 9}), {{"hist.1.vesk", 3, 6}}));
    frame.check("select.a-drag-across-two-rows-splits-them-at-the-anchor-and-the-lead",
                pairsEqual(sels({2, 30}, {3, 4}), {{"hist.1.vesk", 30, 10}, {"hist.2.user", 0, 4}}));
    // Kept as the downward reference: the length-resolving check and the upward drag below both
    // compare against it. Its middle row carries the not-found length, since no character position
    // falls inside that row.
    const auto three = sels({2, 30}, {5, 5});
    frame.check("select.the-rows-in-between-are-covered-whole-without-being-measured",
                pairsEqual(three, {{"hist.1.vesk", 30, 10}, {"hist.2.user", 0, notFoundLength}, {"hist.3.vesk", 0, 5}}));
    // The size test comes first because the indexing after it needs three rows. A whole row takes
    // whatever length it is given (9 becomes 0 to 9), while the anchor row, already measured as 10
    // characters from 30, keeps that range in a text of 40.
    frame.check("select.a-whole-row-resolves-to-the-rows-own-length", three.size() == 3 &&
                                                                          three[1].resolved(9) == platform::TextRange{0, 9} &&
                                                                          three[0].resolved(40) == platform::TextRange{30, 10});
    frame.check("select.dragging-upward-selects-the-same-words-as-dragging-down",
                asPairs(sels({5, 5}, {2, 30})) == asPairs(three));
    frame.check("select.a-drag-across-a-meeting-card-keeps-the-messages-and-skips-the-card",
                keysOf(sels({3, 0}, {5, 5})) == std::vector<std::string>{"hist.2.user", "hist.3.vesk"});
    frame.check("select.a-drag-across-a-channel-tag-skips-it-too",
                keysOf(sels({0, 2}, {2, 4})) == std::vector<std::string>{"hist.0.user", "hist.1.vesk"});
    // An unmoved press must give an empty list, not one row with a zero-length range.
    frame.check("select.a-press-that-did-not-move-selects-nothing", sels({2, 7}, {2, 7}).empty());
    // Row -5 is pulled to row 0, which is why the result has to begin with "hist.0.user". Row 99
    // only has to leave the list non-empty; the last row is not compared.
    const auto clamped = sels({-5, 0}, {99, 3});
    frame.check("select.positions-past-the-ends-clamp", !clamped.empty() && clamped.front().key == "hist.0.user");
}

void copyTextChecks(Frame& frame) {
    frame.check("select.copy-joins-the-rows-in-order-with-a-newline",
                Surface::multiRowCopyText({"what did I miss", "Two things."}) == "what did I miss\nTwo things.");
    // The empty slice takes its separator with it, so no blank line is left between "first" and
    // "third".
    frame.check("select.copy-drops-rows-whose-slice-is-empty",
                Surface::multiRowCopyText({"first", "", "third"}) == "first\nthird");
    // Spaces at the end of "middle  " lie inside the joined text and survive. Those before the
    // first word and the space and newline after the last one go.
    frame.check("select.copy-trims-only-the-two-ends",
                Surface::multiRowCopyText({"  leading", "middle  ", "trailing  \n"}) == "leading\nmiddle  \ntrailing");
    // 4500 rows is 500 over the cap, and the number in each key shows which end was cut.
    std::vector<RowSelection> many;
    for (int i = 0; i < 4500; ++i) many.push_back(RowSelection::wholeRow("hist." + std::to_string(i) + ".vesk"));
    const auto kept = Surface::copyRowsWithinCap(many);
    // The cut falls on the oldest rows: 4500 - 4000 = 500, so rows 0 to 499 go and "hist.500.vesk"
    // becomes the first one kept. The cap itself is pinned to 4000 here, so changing it means
    // changing these numbers too.
    frame.check("select.copy-concatenates-at-most-the-cap-and-takes-the-most-recent",
                Surface::copyRowsMax == 4000 && kept.size() == 4000 && kept.front().key == "hist.500.vesk" &&
                    kept.back() == many.back());
    // Exactly 4000 rows is the boundary case, where nothing may be dropped yet.
    const std::vector<RowSelection> under(many.begin(), many.begin() + 4000);
    const std::vector<RowSelection> firstThree(many.begin(), many.begin() + 3);
    frame.check("select.a-selection-under-the-cap-is-copied-whole-and-in-order",
                Surface::copyRowsWithinCap(under).size() == 4000 &&
                    keysOf(Surface::copyRowsWithinCap(firstThree)) ==
                        std::vector<std::string>{"hist.0.vesk", "hist.1.vesk", "hist.2.vesk"});
}

// The predicate's arguments are, in order, whether the press is in the thread, the click count,
// the raw modifier bits and whether there is a selection to extend from.
void pressChecks(Frame& frame) {
    using namespace platform::ModifierFlags;
    const auto starts = FirstMouseTextView::startsThreadSelection;
    frame.check("select.a-plain-press-in-the-thread-starts-a-drag", starts(true, 1, 0, false));
    frame.check("select.a-press-outside-the-thread-never-does", !starts(false, 1, 0, false) && !starts(false, 1, 0, true));
    frame.check("select.a-double-click-stays-with-the-text-view", !starts(true, 2, 0, false) && !starts(true, 2, 0, true));
    // The last case shows that option wins even when there is something to extend from; only shift
    // makes use of that flag.
    frame.check("select.option-and-control-drags-stay-with-the-text-view",
                !starts(true, 1, option, false) && !starts(true, 1, control, false) && !starts(true, 1, option, true));
    frame.check("select.shift-extends-only-when-there-is-something-to-extend-from",
                starts(true, 1, shift, true) && !starts(true, 1, shift, false));
}

// A memo over two history rows and the reply body. The single-row fields repeat the first entry of
// the row list, so a shift has to move both. "replyBody" carries no history index and must come
// through a shift unchanged.
Surface::SelectionMemo multiRowMemo() {
    Surface::SelectionMemo memo;
    memo.key = "hist.3.vesk";
    memo.location = 2;
    memo.length = 5;
    memo.text = "some words";
    memo.rows = ThreadSelection({{"hist.3.vesk", 2, 5}, {"hist.4.user", 0, 9}, {"replyBody", 0, 4}});
    return memo;
}

void memoChecks(Frame& frame) {
    // Sixty rows spliced in ahead of the memo turn index 3 into 63 and 4 into 64; the range
    // lengths stay as they were.
    const auto shifted = Surface::shiftedMemo(multiRowMemo(), 60);
    const auto rows = shifted.rows.rows();
    std::vector<std::size_t> lengths;
    for (const auto& r : rows) lengths.push_back(r.length);
    frame.check("select.a-splice-re-aims-every-row-of-a-multi-row-memo",
                shifted.key == "hist.63.vesk" &&
                    keysOf(rows) == std::vector<std::string>{"hist.63.vesk", "hist.64.user", "replyBody"} &&
                    lengths == std::vector<std::size_t>{5, 9, 4});
    // With the row list emptied, only the single key is left to move. A shift of 0 has to return
    // the same key, and a shift of 60 must not fill the row list.
    Surface::SelectionMemo single = multiRowMemo();
    single.rows = ThreadSelection();
    const auto still = Surface::shiftedMemo(single, 0);
    const auto moved = Surface::shiftedMemo(single, 60);
    frame.check("select.a-single-row-memo-round-trips-unchanged",
                still.key == "hist.3.vesk" && moved.key == "hist.63.vesk" && moved.rows.empty());
    Surface::SelectionMemo printed = multiRowMemo();
    // The texts are keyed by row, so their keys have to move by the same 60 as the rows. Left
    // behind, "hist.3.vesk" would no longer match the row now called "hist.63.vesk".
    printed.texts = {{"hist.3.vesk", "some words"}, {"hist.4.user", "what did I miss"}, {"replyBody", "Two things."}};
    const auto texts = Surface::shiftedMemo(printed, 60).texts;
    const std::map<std::string, std::string> expected = {
        {"hist.63.vesk", "some words"}, {"hist.64.user", "what did I miss"}, {"replyBody", "Two things."}};
    frame.check("select.a-splice-re-aims-the-fingerprints-too-so-the-restore-gate-still-bites", texts == expected);
    frame.check("select.only-vesks-live-answer-counts-as-a-row-that-can-still-change",
                !Surface::threadRowIsMutable("live.user") && !Surface::threadRowIsMutable("hist.4.vesk") &&
                    !Surface::threadRowIsMutable("hist.0.user") && Surface::threadRowIsMutable("live.vesk"));
}

// The viewport runs from y 100 to y 400, and both edges still count as inside, so the delta there
// is exactly 0. Above it the delta is negative, below it positive.
void autoscrollChecks(Frame& frame) {
    const platform::Rect visible{0, 100, 500, 300};
    const auto delta = [&](double y) { return Surface::dragAutoscrollDelta(y, visible); };
    frame.check("select.a-drag-inside-the-viewport-does-not-scroll", delta(250) == 0 && delta(100) == 0 && delta(400) == 0);
    frame.check("select.a-drag-past-an-edge-pulls-the-thread-toward-it", delta(90) < 0 && delta(410) > 0);
    // Ten points past the edge must scroll slower than sixty points past it, and however far the
    // pointer goes the step stops at 40 in either direction.
    frame.check("select.autoscroll-accelerates-and-then-stops-accelerating",
                delta(410) < delta(460) && delta(100000) == 40 && delta(-100000) == -40);
}

} // namespace

// The groups hand nothing to each other except the frame they record in, so their order decides
// only the order of the output lines.
void selectionRuleChecks(Frame& frame) {
    resolutionChecks(frame);
    copyTextChecks(frame);
    pressChecks(frame);
    memoChecks(frame);
    autoscrollChecks(frame);
}

} // namespace notch::selfcheck

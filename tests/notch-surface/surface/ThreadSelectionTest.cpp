// The thread's own selection across row views: the rule between two points,
// ranges resolved against real lengths, hit tests, painting, freezing the live
// answer, select all, the memo's key shifts and its restore across a rebuild.
#include "tests/notch-surface/surface/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;
using platform::TextRange;
using Sel = Surface::RowSelection;
using Anchor = Surface::SelectionAnchor;

// Inside the test bodies the bare name ThreadSelection means this fixture, so the last test has to
// write notch::ThreadSelection to reach the selection type itself.
class ThreadSelection : public testing::ThreadFixture {};

// Rows by key with fixed lengths; counts how often a row is measured.
struct RuleRows {
    // Parallel to lengths: index i names the same row in both, so a key added without a length
    // breaks any row that gets measured.
    std::vector<std::string> keys;
    std::vector<std::size_t> lengths;
    // Mutable because between() is const, yet its length callback has to count through this.
    mutable int measured = 0;
    std::vector<Sel> between(Anchor a, Anchor b) const {
        // The key callback spells out its reference return type; a deduced one would hand back a
        // copy of the string instead of the element in keys.
        return Surface::rowSelections(
            keys.size(), [this](std::size_t i) -> const std::string& { return keys[i]; },
            [this](std::size_t i) { return Surface::threadRowIsSelectable(keys[i]); },
            [this](std::size_t i) {
                ++measured;
                return lengths[i];
            },
            a, b);
    }
};

// An anchor is a row index and a character offset, and a selection is a key, a location, a length
// and a whole-row flag. Dragging from 3 to 9 inside hist.1.vesk therefore gives location 3 and
// length 9 - 3 = 6.
TEST_F(ThreadSelection, TheRuleBetweenTwoPoints) {
    // Row indexes and the numbers in the keys part ways here: hist.2 stands for two rows, so index
    // 4 is hist.3.user and index 5 is hist.4.vesk. The points in the cases below use indexes.
    const RuleRows rows{{"hist.0.user", "hist.1.vesk", "hist.2.meetingCard", "hist.2.via", "hist.3.user", "hist.4.vesk"},
                        {10, 20, 5, 5, 8, 12}};
    struct Case {
        const char* name;
        Anchor anchor, lead;
        std::vector<Sel> want;
    };
    // In the clamping case {-3, -5} becomes the start of row 0 and {99, 4} becomes character 4 of
    // row 5. Row 0 is then covered from 0 to 10 but still comes out as a plain range; the
    // whole-row form is kept for rows strictly between the two ends.
    for (const Case& c : std::vector<Case>{
             {"inside one row", {1, 3}, {1, 9}, {{"hist.1.vesk", 3, 6, false}}},
             {"a press that did not move", {1, 3}, {1, 3}, {}},
             {"two rows split at anchor and lead", {0, 4}, {1, 7}, {{"hist.0.user", 4, 6, false}, {"hist.1.vesk", 0, 7, false}}},
             {"the rows between are whole, cards and tags skipped",
              {1, 15},
              {5, 2},
              {{"hist.1.vesk", 15, 5, false}, Sel::wholeRow("hist.3.user"), {"hist.4.vesk", 0, 2, false}}},
             {"an end at the start of its row adds nothing", {0, 2}, {1, 0}, {{"hist.0.user", 2, 8, false}}},
             {"a start past its row's end adds nothing there", {0, 40}, {1, 5}, {{"hist.1.vesk", 0, 5, false}}},
             {"out-of-range points clamp",
              {-3, -5},
              {99, 4},
              {{"hist.0.user", 0, 10, false},
               Sel::wholeRow("hist.1.vesk"),
               Sel::wholeRow("hist.3.user"),
               {"hist.4.vesk", 0, 4, false}}},
         }) {
        EXPECT_EQ(rows.between(c.anchor, c.lead), c.want) << c.name;
        // The points are put in document order before the rule applies, so the direction of the
        // drag must not change the result.
        EXPECT_EQ(rows.between(c.lead, c.anchor), c.want) << c.name << ", dragged the other way";
    }
    // With no rows there is nothing to clamp the points to, and the answer is an empty list.
    EXPECT_TRUE(RuleRows{}.between({0, 0}, {3, 3}).empty());
}

// Measuring a row can mean rendering its text, so the cost of a drag must not grow with the rows
// it crosses. Middle rows are stored as whole rows without a length, and the last row's part ends
// at the lead's own offset.
TEST_F(ThreadSelection, ALongSelectionMeasuresOnlyItsFirstRow) {
    RuleRows rows;
    for (int i = 0; i < 1'000; ++i) {
        rows.keys.push_back("hist." + std::to_string(i) + ".vesk");
        rows.lengths.push_back(50);
    }
    auto out = rows.between({0, 10}, {999, 5});
    // The one measurement is for the first row, whose part runs from the anchor to the row's end:
    // 50 - 10 = 40 characters.
    EXPECT_EQ(rows.measured, 1);
    ASSERT_EQ(out.size(), 1'000u);
    EXPECT_TRUE(out[500].coversWholeRow());
    // The lead's offset 5 is taken as the length without looking up that the row holds 50;
    // resolved() is what later cuts such a range to the real text.
    EXPECT_EQ(out.back(), (Sel{"hist.999.vesk", 0, 5, false}));
}

// Location is clamped first, then the length to what is left. On a row of 12, 10+5 becomes {10,
// 2}, and 20+5 becomes the empty range {12, 0} at the row's end. A whole row takes its length only
// here, so on an empty row it gives {0, 0}.
TEST_F(ThreadSelection, RangesResolveAgainstTheRowsRealLength) {
    struct Case {
        Sel selection;
        std::size_t length;
        TextRange want;
    };
    for (const Case& c : std::vector<Case>{
             {Sel::wholeRow("k"), 12, {0, 12}},
             {Sel::wholeRow("k"), 0, {0, 0}},
             {{"k", 10, 5, false}, 12, {10, 2}},
             {{"k", 20, 5, false}, 12, {12, 0}},
             {{"k", 0, 5, false}, 12, {0, 5}},
         }) {
        EXPECT_EQ(c.selection.resolved(c.length), c.want) << c.selection.location << "+" << c.selection.length;
    }
}

// Only a number between "hist." and a following dot is shifted, and whatever comes after that dot
// is carried along. A key comes back unchanged if it has no such number, if the result would fall
// below zero (0 - 1), or if the sum would overflow 64 bits.
TEST_F(ThreadSelection, HistoryKeysShiftWithTheRowsAPageAdds) {
    struct Case {
        const char* key;
        std::int64_t by;
        const char* want;
    };
    for (const Case& c : std::vector<Case>{
             {"hist.3.user", 2, "hist.5.user"},
             {"hist.12.vesk", -12, "hist.0.vesk"},
             {"hist.0.user", -1, "hist.0.user"},
             {"hist.3", 5, "hist.3"},
             {"live.vesk", 5, "live.vesk"},
             {"hist.x.user", 1, "hist.x.user"},
             {"hist..user", 1, "hist..user"},
             {"hist.4.user.more", 1, "hist.5.user.more"},
             {"hist.3.user", 0, "hist.3.user"},
             {"hist.9223372036854775807.user", 1, "hist.9223372036854775807.user"},
         }) {
        EXPECT_EQ(Surface::shiftedHistKey(c.key, c.by), c.want) << c.key << " by " << c.by;
    }
}

TEST_F(ThreadSelection, AShiftedMemoMovesEveryKeyAndKeepsTheFirstOfTwoFingerprints) {
    // The fields in order are the focused row's key, its range as location and length, that row's
    // text, the selected rows, and the text of each selected row by key, which serves as its
    // fingerprint.
    Surface::SelectionMemo memo{"hist.1.vesk",
                                2,
                                3,
                                "text",
                                {{"hist.1.vesk", 2, 3, false}, Sel::wholeRow("live.vesk")},
                                {{"hist.1.vesk", "one"}, {"hist.2.vesk", "two"}}};
    auto shifted = Surface::shiftedMemo(memo, 4);
    EXPECT_EQ(shifted.key, "hist.5.vesk");
    // Only history keys move; live.vesk is not numbered by history and stays as it is while its
    // neighbour goes from 1 to 5.
    EXPECT_EQ(shifted.rows, (std::vector<Sel>{{"hist.5.vesk", 2, 3, false}, Sel::wholeRow("live.vesk")}));
    EXPECT_EQ(shifted.texts, (std::map<std::string, std::string>{{"hist.5.vesk", "one"}, {"hist.6.vesk", "two"}}));
    EXPECT_EQ(shifted.location, 2u);
    EXPECT_EQ(shifted.text, "text");
    // Shifting down past zero leaves row 1's key; row 2 lands on it and the first kept wins.
    auto collided = Surface::shiftedMemo(memo, -2);
    // By -2, hist.1 would become -1 and so keeps its key, while hist.2 becomes hist.0. Both texts
    // remain, under two different keys.
    EXPECT_EQ(collided.texts, (std::map<std::string, std::string>{{"hist.0.vesk", "two"}, {"hist.1.vesk", "one"}}));
    // A key outside the history passes through as it is, and so does a memo with no rows and no
    // texts.
    auto same = Surface::shiftedMemo(Surface::SelectionMemo{"replyBody", 0, 4, "text", {}, {}}, 0);
    EXPECT_EQ(same.key, "replyBody");
}

// The kind of row, not the part before it, decides: user and vesk rows are selectable under hist,
// live and live.taken alike.
TEST_F(ThreadSelection, OnlyCardsTagsAndPlaceholdersAreUnselectable) {
    for (const char* key : {"hist.0.via", "hist.1.meetingCard", "hist.1.meetingMeta", "hist.1.join", "hist.2.pending",
                            "hist.1.meeting", "hist.3.callTile", "hist.3.call", "hist.3.callMeta"}) {
        EXPECT_FALSE(Surface::threadRowIsSelectable(key)) << key;
    }
    for (const char* key : {"hist.0.user", "hist.1.vesk", "live.vesk", "live.user", "live.taken.0.user"}) {
        EXPECT_TRUE(Surface::threadRowIsSelectable(key)) << key;
    }
    // The live answer is the row whose text can still change, which is why a whole-row selection
    // of it gets frozen to a length in a later test.
    EXPECT_TRUE(Surface::threadRowIsMutable("live.vesk"));
    EXPECT_FALSE(Surface::threadRowIsMutable("hist.1.vesk"));
}

// Each refusal flips one argument of the accepted call, so each condition is shown to be needed by
// itself.
TEST_F(ThreadSelection, SurvivalNeedsAStateAKeyATextAndASelection) {
    EXPECT_TRUE(Surface::selectionSurvives(SurfaceState::reply, true, true, true));
    EXPECT_FALSE(Surface::selectionSurvives(SurfaceState::dormant, true, true, true));
    EXPECT_FALSE(Surface::selectionSurvives(SurfaceState::reply, false, true, true));
    EXPECT_FALSE(Surface::selectionSurvives(SurfaceState::reply, true, false, true));
    EXPECT_FALSE(Surface::selectionSurvives(SurfaceState::reply, true, true, false));
}

TEST_F(ThreadSelection, RowsAreFoundAtAnyHeightOfTheDocument) {
    standThread(
        {row("hist.0.user", 0, "a"), row("hist.1.via", 1, "phone"), row("hist.2.vesk", 2, "b"), row("hist.3.vesk", 3, "c")});
    // Rows stand at 10-40, 50-80, 90-120 and 130-160; the earlier row wins a tie.
    struct Case {
        double y;
        std::optional<int> want;
    };
    // The via row at 50-80 can't be hit, so a point inside it goes to the nearer selectable
    // neighbour. At 65 it is 25 from both 40 and 90 and the earlier row 0 wins; at 70 it is 30
    // against 20 and row 2 wins. Points above or below all rows go to the first or last one.
    for (const Case& c :
         std::vector<Case>{{20, 0}, {40, 0}, {45, 0}, {65, 0}, {70, 2}, {85, 2}, {125, 2}, {126, 3}, {0, 0}, {900, 3}}) {
        EXPECT_EQ(surface.threadRowIndexAtDocY(c.y), c.want) << c.y;
    }
    standThread({row("hist.0.via", 0, "phone")});
    // With no selectable row at all there is no nearest one, so the answer is empty instead of row
    // 0.
    EXPECT_EQ(surface.threadRowIndexAtDocY(20), std::nullopt);
}

TEST_F(ThreadSelection, RowsWithoutViewsAreMeasuredFromTheirRenderedText) {
    // Rows 60 to 62 lie far from the top and from the bottom: no view is built for them.
    auto rows = exchange(3);
    rows.push_back(row("hist.60.vesk", 60, "Some **bold** words"));
    rows.push_back(row("hist.61.user", 61, "Plain **as typed**"));
    rows.push_back(row("hist.62.meeting", 62, "Planning"));
    rows.push_back(row("hist.200.vesk", 200, "The end"));
    standThread(rows);
    // This guards the rest of the test: if the row had a view, the answers below would come from
    // that view and would not exercise the path without one.
    ASSERT_EQ(rowView(3), nullptr);
    // An answer is rendered, so its asterisks are gone and offsets count only visible characters,
    // 15 here. A user row keeps its text as typed. A row that can't be selected gives an empty
    // text, as does an index past the end.
    EXPECT_EQ(surface.threadRowRenderedText(3), "Some bold words");
    EXPECT_EQ(surface.threadRowRenderedText(4), "Plain **as typed**");
    EXPECT_EQ(surface.threadRowRenderedText(5), "");
    EXPECT_EQ(surface.threadRowRenderedText(99), "");
    EXPECT_EQ(surface.threadRowLength(3), 15u);
    const auto& rect = rows[3].rect;
    // Without a laid-out view the hit test knows only two places: above the row's middle is its
    // start, below it is its full length. A negative row index answers 0.
    EXPECT_EQ(surface.threadCharIndex(3, {20, rect.midY() - 1}), 0);
    EXPECT_EQ(surface.threadCharIndex(3, {20, rect.midY() + 1}), 15);
    EXPECT_EQ(surface.threadCharIndex(-1, {0, 0}), 0);
    // A built row answers from its text view.
    ASSERT_NE(rowView(1), nullptr);
    EXPECT_EQ(surface.threadRowRenderedText(1), rowView(1)->string());
    EXPECT_EQ(surface.threadCharIndex(1, charPoint(1, 3)), 3);
}

TEST_F(ThreadSelection, PaintingSetsEachBuiltRowsPartAndClearsTheRest) {
    standThread(exchange(4));
    // Row 3 is given a range that the thread selection does not contain, so painting has something
    // to clear.
    rowView(3)->setSelectedRange({0, 2});
    // The list is written straight into the state to hold what a drag would not produce: a length
    // past the row's end and a second entry for the same key.
    SurfaceLabAccess::thread(surface).threadSelection = {
        {"hist.0.user", 3, 100, false}, Sel::wholeRow("hist.1.vesk"), {"hist.2.user", 0, 4, false}, {"hist.0.user", 0, 1, false}};
    surface.paintThreadSelection();
    EXPECT_EQ(rowView(0)->selectedRange(), (TextRange{3, rowView(0)->length() - 3})) << "clamped; the first entry wins";
    EXPECT_EQ(rowView(1)->selectedRange(), (TextRange{0, rowView(1)->length()}));
    EXPECT_EQ(rowView(2)->selectedRange(), (TextRange{0, 4}));
    EXPECT_EQ(rowView(3)->selectedRange().length, 0u);
    // Clearing has to empty the stored list and also wipe the ranges already painted in the views.
    surface.clearThreadSelection();
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(rowView(1)->selectedRange().length, 0u);
}

// A whole-row entry has no fixed end and would take in text that streams in later. Freezing turns
// the live row into a plain range of its present length, 16 for "Streaming so far"; history rows
// stay whole, and a partial range already has its end.
TEST_F(ThreadSelection, TheLiveAnswerIsFrozenAtItsCurrentLength) {
    auto rows = exchange(2);
    rows.push_back(row("live.vesk", 2, "Streaming so far"));
    standThread(rows, "Streaming so far");
    auto frozen = surface.frozenThreadSelection({Sel::wholeRow("hist.0.user"), Sel::wholeRow("live.vesk")});
    EXPECT_EQ(frozen, (std::vector<Sel>{Sel::wholeRow("hist.0.user"), {"live.vesk", 0, 16, false}}));
    auto partial = surface.frozenThreadSelection({{"live.vesk", 2, 3, false}});
    EXPECT_EQ(partial, (std::vector<Sel>{{"live.vesk", 2, 3, false}}));
}

TEST_F(ThreadSelection, SelectAllTakesEveryMessageButCardsTagsCallsAndPlaceholders) {
    standThread({row("hist.0.user", 0, "Hello"), row("hist.0.via", 1, "phone"), row("hist.1.meetingCard", 2, ""),
                 row("hist.1.meeting", 2, "Standup"), row("hist.1.meetingMeta", 3, "10:00"), row("hist.1.join", 3, ""),
                 row("hist.2.callTile", 4, ""), row("hist.2.call", 4, "Call"), row("hist.2.callMeta", 5, "2 min"),
                 row("hist.3.vesk", 6, "Answer"), row("hist.4.pending", 7, ""), row("live.vesk", 8, "Live words")},
                "Live words");
    // With the focus outside the thread nothing happens.
    EXPECT_FALSE(surface.selectWholeThread());
    // An anchor is left standing as if from an earlier press, to show that select all drops it;
    // otherwise a later extension would start from that old point.
    SurfaceLabAccess::thread(surface).selectionAnchor = Surface::SelectionAnchor{0, 1};
    // Select all acts only when a row of the thread holds the focus, so the same call that just
    // returned false now succeeds.
    surface.beginKey(*rowView(0));
    ASSERT_TRUE(surface.selectWholeThread());
    // The live row comes out frozen at the 10 characters of "Live words" while the history rows
    // are whole.
    EXPECT_EQ(selection(),
              (std::vector<Sel>{Sel::wholeRow("hist.0.user"), Sel::wholeRow("hist.3.vesk"), {"live.vesk", 0, 10, false}}));
    EXPECT_FALSE(surface.thread().selectionAnchor);
    // View index 9 is hist.3.vesk, counting the cards and tags before it, and "Answer" has 6
    // characters.
    EXPECT_EQ(rowView(9)->selectedRange(), (TextRange{0, 6}));
    // Focus on anything outside the thread drops it.
    surface.beginKey(SurfaceLabAccess::content(surface));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(rowView(9)->selectedRange().length, 0u);
}

TEST_F(ThreadSelection, AMemoComesBackOverTheSameTextsAndStaysAwayOtherwise) {
    standThread(exchange(4));
    // A selection is captured only while the window is key, so the fake window has to be allowed
    // to become key before the focus is set.
    SurfaceLabAccess::window(surface).allowKey = true;
    surface.beginKey(*rowView(1));
    surface.applyThreadSelection({1, 2}, {2, 3});
    ASSERT_EQ(selection().size(), 2u);
    auto memo = surface.captureSelection();
    ASSERT_TRUE(memo);
    // The memo is keyed by the row that holds the focus, here row 1, and records the texts of both
    // selected rows.
    EXPECT_EQ(memo->key, "hist.1.vesk");
    EXPECT_EQ(memo->rows, selection());
    EXPECT_EQ(memo->texts, (std::map<std::string, std::string>{{"hist.1.vesk", "Answer 1"}, {"hist.2.user", "Question 2"}}));

    // The same rows again: restored, painted and focused.
    standThread(exchange(4));
    EXPECT_TRUE(selection().empty()) << "a rebuild drops the selection";
    ASSERT_TRUE(surface.restoreSelection(*memo));
    EXPECT_EQ(selection(), memo->rows);
    EXPECT_EQ(rowView(2)->selectedRange(), (TextRange{0, 3}));
    // The focus returns to the view of the memo's own row, not to the row where the selection
    // ended.
    EXPECT_EQ(SurfaceLabAccess::window(surface).firstResponder(), rowView(1));

    // A re-rendered row cancels the restore.
    auto rerendered = exchange(4);
    // The focused row 1 is unchanged; only the other selected row differs. The restore is all or
    // nothing, so one stale text rejects both rows.
    rerendered[2].text = "Question 2, edited";
    standThread(rerendered);
    EXPECT_FALSE(surface.restoreSelection(*memo));
    EXPECT_TRUE(selection().empty());

    // A fingerprinted row that is not built does not block it.
    auto memoFar = *memo;
    // A text can be compared only where its row is built, so a row that is absent counts as no
    // objection, unlike one whose text differs.
    memoFar.texts["hist.90.vesk"] = "far away";
    standThread(exchange(4));
    EXPECT_TRUE(surface.restoreSelection(memoFar));

    // The view's own text must match, and the state must not be dormant.
    auto otherText = *memo;
    // The texts by key still match here, so the refusal comes from comparing the memo's own text
    // with the focused view.
    otherText.text = "Answer one";
    standThread(exchange(4));
    EXPECT_FALSE(surface.restoreSelection(otherText));
    // This memo was restored over the same rows earlier, which leaves the state as the only reason
    // for the refusal.
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::dormant;
    EXPECT_FALSE(surface.restoreSelection(*memo));
}

TEST_F(ThreadSelection, ARerenderedRowCancelsTheRestoreAcrossANewView) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    // Each call sends a complete reply view whose history differs only in its last line, so the
    // first two rows are the same every time.
    auto reply = [this](const std::string& lastLine) {
        Json rows = Json::array();
        rows.push_back({{"who", "user"}, {"text", "First question"}});
        rows.push_back({{"who", "vesk"}, {"text", "An answer"}});
        rows.push_back({{"who", "user"}, {"text", lastLine}});
        view("reply", R"({"scrolled":true,"transcript":"q","history":)" + rows.dump() + "}");
    };
    auto rowOf = [this](const std::string& key) {
        const auto& rows = surface.snapshot().layout.threadRows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].key == key) return static_cast<int>(i);
        }
        return -1;
    };
    // A fatal gtest assertion needs a function that returns void, and it leaves only this lambda:
    // after a failure in here the test body still runs on.
    auto select = [&] {
        const int answer = rowOf("hist.1.vesk");
        const int last = rowOf("hist.2.user");
        ASSERT_NE(rowView(answer), nullptr);
        ASSERT_NE(rowView(last), nullptr);
        surface.beginKey(*rowView(answer));
        surface.applyThreadSelection({answer, 1}, {last, 3});
        ASSERT_EQ(selection().size(), 2u);
    };
    reply("Second question");
    select();
    reply("Second question");
    EXPECT_EQ(selection().size(), 2u) << "the same rows come back selected";
    EXPECT_EQ(rowView(rowOf("hist.2.user"))->selectedRange(), (TextRange{0, 3}));
    reply("Second question, edited");
    EXPECT_TRUE(selection().empty()) << "the other selected row was rendered anew";
    EXPECT_EQ(rowView(rowOf("hist.1.vesk"))->selectedRange().length, 0u);
}

// Older pages arrive while the reader holds a selection across two rows: the
// keys move by the rows the window gains above them, so rows without a text
// in a page move nothing.
TEST_F(ThreadSelection, ASelectionStaysOnItsRowsAcrossHistoryPagesWithRowsWithoutText) {
    testing::LabRun lab; // the host's "scrolled" stands as sent
    view("reply", R"({"scrolled":true,"transcript":"q","history":[{"who":"user","text":"First question","id":"u1"},
        {"who":"vesk","text":"An answer"},{"who":"user","text":"Second question"}]})");
    // Rows are looked up by text because both their index and their key change as pages arrive;
    // nothing found before a page may be used after it.
    auto rowOf = [this](const std::string& text) {
        const auto& rows = surface.snapshot().layout.threadRows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].text == text) return static_cast<int>(i);
        }
        return -1;
    };
    // The text must be in the layout, since a miss gives -1 and that would be used as an index.
    auto keyOf = [&](const std::string& text) { return surface.snapshot().layout.threadRows[rowOf(text)].key; };
    ASSERT_NE(rowView(rowOf("An answer")), nullptr);
    surface.beginKey(*rowView(rowOf("An answer")));
    surface.applyThreadSelection({rowOf("An answer"), 1}, {rowOf("Second question"), 3});
    ASSERT_EQ(selection().size(), 2u);
    for (const char* page : {
             // The first page: the merge starts, two of its four rows have a text.
             R"({"t":"historyPage","history":[{"who":"user","text":"Old question"},{"who":"vesk","text":""},{"who":"vesk"},
                 {"who":"vesk","text":"Old answer"}],"seam":{"id":"u1"}})",
             // A page in front of it: one row of three has a text.
             R"({"t":"historyPage","history":[{"who":"vesk","text":""},{"who":"user","text":"Oldest question"},
                 {"who":"call"}]})",
         }) {
        send(page);
        // "An answer" has 9 characters, so from offset 1 there are 8 left. The lengths stay the
        // same through both pages and only the keys move.
        ASSERT_EQ(selection(), (std::vector<Sel>{{keyOf("An answer"), 1, 8, false}, {keyOf("Second question"), 0, 3, false}}))
            << page;
        EXPECT_EQ(rowView(rowOf("An answer"))->selectedRange(), (TextRange{1, 8})) << page;
        EXPECT_EQ(rowView(rowOf("Second question"))->selectedRange(), (TextRange{0, 3})) << page;
        EXPECT_EQ(SurfaceLabAccess::window(surface).firstResponder(), rowView(rowOf("An answer"))) << page;
    }
    // The answer starts as hist.1; the first page moves it by its 2 rows with a text and the
    // second by 1, and 1 + 2 + 1 = 4. Counting all entries of the pages would give 8.
    EXPECT_EQ(keyOf("An answer"), "hist.4.vesk") << "three older rows with a text stand above the first question";
}

TEST_F(ThreadSelection, ARestoredRangeIsClampedOffASplitCharacter) {
    // The literal is split because c and d are hex digits: joined to the escape before them, they
    // would be read as part of it.
    standThread({row("hist.0.vesk", 0,
                     "ab\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                     "cd")});
    const std::string text = rowView(0)->string();
    // The thumbs-up with its skin tone is 4 UTF-16 units at 2..6.
    Surface::SelectionMemo memo{"hist.0.vesk", 3, 100, text, {}, {}};
    ASSERT_TRUE(surface.restoreSelection(memo));
    EXPECT_EQ(rowView(0)->selectedRange(), (TextRange{2, 6}));
    // Here the end, 4, falls between the thumb and its skin tone and moves forward to 6. A split
    // at either end widens the range to the whole character.
    Surface::SelectionMemo inside{"hist.0.vesk", 0, 4, text, {}, {}};
    ASSERT_TRUE(surface.restoreSelection(inside));
    EXPECT_EQ(rowView(0)->selectedRange(), (TextRange{0, 6}));
}

TEST_F(ThreadSelection, NoMemoWithoutKeyFocusOrASelectedRange) {
    standThread(exchange(2));
    surface.beginKey(*rowView(0));
    // The row has the focus and a range, but the window is not key, so there is no memo; the next
    // step swaps that for a key window with an empty range.
    SurfaceLabAccess::window(surface).allowKey = false;
    rowView(0)->setSelectedRange({0, 3});
    EXPECT_FALSE(surface.captureSelection());
    SurfaceLabAccess::window(surface).allowKey = true;
    rowView(0)->setSelectedRange({0, 0});
    EXPECT_FALSE(surface.captureSelection());
    rowView(0)->setSelectedRange({0, 3});
    auto single = surface.captureSelection();
    ASSERT_TRUE(single);
    // A range inside a single view is described by the memo's key, location and length, so the
    // lists for a selection across rows stay empty.
    EXPECT_TRUE(single->rows.empty());
    EXPECT_TRUE(single->texts.empty());
}

// A drag across the history keeps its whole rows as one run; what it selects
// and paints is what the rule gives row by row.
TEST_F(ThreadSelection, AHistoryRunSelectsWhatTheRuleSelects) {
    std::vector<ThreadRow> history;
    for (const char* key : {"hist.0.user", "hist.1.vesk", "hist.2.meetingCard", "hist.3.user", "hist.4.vesk", "hist.5.user"})
        history.push_back(row(key, static_cast<int>(history.size()), std::string("Row ") + key));
    std::vector<ThreadRow> all = history;
    all.push_back(row("live.user", 6, "Live question"));
    standThread(all);
    // The same rows, the history's shared as a host history is.
    auto shared = std::make_shared<const std::vector<ThreadRow>>(history);
    // standThread has to run first because it builds the views; this then swaps only the row list
    // for one that holds the history as a shared segment with the live row after it.
    SurfaceLabAccess::snapshot(surface).layout.threadRows = ThreadRows({{shared, history.size()}}, {all.back()});
    const auto& rows = surface.snapshot().layout.threadRows;
    ASSERT_EQ(rows.historyCount(), 6u);
    // The pairs cover both directions, an end in the live row outside the shared history,
    // neighbouring rows with nothing between them, points far out of range, and a range inside one
    // row.
    for (const auto& [anchor, lead] : std::vector<std::pair<Anchor, Anchor>>{
             {{0, 2}, {5, 3}}, {{5, 3}, {0, 2}}, {{1, 0}, {6, 4}}, {{0, 0}, {1, 3}}, {{-4, 0}, {40, 99}}, {{3, 1}, {3, 5}}}) {
        surface.applyThreadSelection(anchor, lead);
        // The expected list is worked out row by row over the same layout, so any difference comes
        // from how the surface stores its run.
        const auto want = Surface::rowSelections(
            rows.size(), [&rows](std::size_t i) -> const std::string& { return rows[i].key; },
            [&rows](std::size_t i) { return Surface::threadRowIsSelectable(rows[i].key); },
            [this](std::size_t i) { return surface.threadRowLength(static_cast<int>(i)); }, anchor, lead);
        EXPECT_EQ(selection(), want) << anchor.row << "," << anchor.ch << " to " << lead.row << "," << lead.ch;
        for (int n : {1, 3, 4}) {
            auto* view = rowView(n);
            ASSERT_NE(view, nullptr);
            const auto kept =
                std::find_if(want.begin(), want.end(), [view](const Sel& s) { return s.key == view->threadRowKey; });
            // A row missing from the expected list must show an empty range, which also catches
            // paint left over from the previous pair.
            const TextRange painted = kept == want.end() ? TextRange{0, 0} : kept->resolved(view->length());
            EXPECT_EQ(view->selectedRange(), painted) << view->threadRowKey;
        }
    }
}

// A run answers for its rows by key, with or without where the key is laid
// out now, and a hint that no longer fits only costs a walk.
TEST_F(ThreadSelection, ARunFindsItsRowsWhereverTheyAreLaidOut) {
    std::vector<ThreadRow> history;
    for (const char* key : {"hist.0.user", "hist.1.meetingCard", "hist.2.vesk", "hist.3.user"})
        history.push_back(row(key, static_cast<int>(history.size()), "text"));
    const ThreadRows rows({{std::make_shared<const std::vector<ThreadRow>>(history), history.size()}}, {});
    notch::ThreadSelection selection;
    // The selection is built between startFill and endFill, in row order: first the partial row,
    // then the run of whole rows.
    selection.startFill();
    selection.put("hist.0.user", 2, 3, false);
    // The run covers rows 1 and 2; its end, 3, is not part of it. The card in row 1 lies within
    // these bounds but is filtered out by the predicate.
    selection.putRun(rows, 1, 3, &Surface::threadRowIsSelectable);
    selection.endFill();
    EXPECT_EQ(selection.rows(), (std::vector<Sel>{{"hist.0.user", 2, 3, false}, Sel::wholeRow("hist.2.vesk")}));
    EXPECT_TRUE(selection.spansRows());
    struct Case {
        std::string key;
        std::optional<std::size_t> index;
        std::optional<Sel> want;
    };
    // For hist.2.vesk the hints are none, the right index, one past the end and one naming another
    // row, all with the same answer. The card and hist.3.user are refused even with their right
    // index, as one is unselectable and the other stands just past the run.
    for (const auto& c : std::vector<Case>{
             {"hist.2.vesk", std::nullopt, Sel::wholeRow("hist.2.vesk")},
             {"hist.2.vesk", 2, Sel::wholeRow("hist.2.vesk")},
             {"hist.2.vesk", 7, Sel::wholeRow("hist.2.vesk")},
             {"hist.2.vesk", 0, Sel::wholeRow("hist.2.vesk")},
             {"hist.1.meetingCard", 1, std::nullopt},
             {"hist.3.user", 3, std::nullopt},
             {"hist.3.user", std::nullopt, std::nullopt},
             {"hist.0.user", 0, Sel{"hist.0.user", 2, 3, false}},
         }) {
        EXPECT_EQ(selection.find(c.key, c.index), c.want) << c.key;
    }
}

} // namespace
} // namespace notch

/*
 * Checks that a stamped history lays out as an unstamped one does while reusing earlier work. A
 * stamp gives each array place an id, which stampHistory carries over from the stamp before when
 * the fields that the layout reads are unchanged there. The layout takes the stamp beside the
 * payload and consults a global memo, whose counters and kept pointers show what was built again.
 * Each new stamp has to be made from the rows before it together with the stamp that belongs to
 * them, or no id survives.
 */
#include "ReplyTestSupport.h"

#include <random>

namespace notch::test {
namespace {

using LayoutEngine::HistoryStamp;
using LayoutEngine::stampHistory;

class HistoryStampTest : public ReplyLayoutFixture {
protected:
    static Json payload(const Json& history) { return {{"scrolled", true}, {"history", history}}; }
    // Apart from the stamp this has to lay out as replyLayout does, since the random test compares
    // the two results whole.
    static Layout stamped(const Json& history, const HistoryStamp& stamp) {
        return LayoutEngine::compute(geometry(), SurfaceState::reply, payload(history), "", false, Tokens(), std::nullopt, false,
                                     &stamp);
    }
};

TEST_F(HistoryStampTest, EqualRowsAtTheirPlaceKeepTheirIds) {
    Json before = conversation(4);
    HistoryStamp first = stampHistory(before, Json(), {});
    ASSERT_TRUE(first.fits(before));
    Json after = before;
    after[1]["via"] = "Phone";
    after.push_back(histRow("vesk", "new"));
    after[2]["text"] = "";
    // Rows are compared place by place: 0 and 3 are untouched and keep their ids, 1 has a new via,
    // 2 an emptied text, and 4 did not exist before.
    HistoryStamp second = stampHistory(after, before, first);
    ASSERT_TRUE(second.fits(after));
    const auto& a = first.rows->ids;
    const auto& b = second.rows->ids;
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(b[3], a[3]);
    for (std::size_t changed : {1u, 2u}) EXPECT_NE(b[changed], a[changed]) << changed;
    // The id of an added row must be one that the earlier stamp did not use, or the row could pass
    // for an old one.
    EXPECT_EQ(std::count(a.begin(), a.end(), b[4]), 0);
    EXPECT_EQ(second.rows->texted, (std::vector<bool>{true, true, false, true, true}));

    // A field the layout does not read changes nothing; a row turned round (its
    // fields in another order) is the same row.
    Json moreFields = after;
    moreFields[0]["sentAt"] = "10:02";
    moreFields[3].erase("who");
    moreFields[3]["who"] = after[3]["who"];
    HistoryStamp third = stampHistory(moreFields, after, second);
    EXPECT_EQ(third.rows->ids, b);
    moreFields[3]["who"] = "call";
    EXPECT_NE(stampHistory(moreFields, after, second).rows->ids[3], b[3]);

    // A stamp that was not made for the rows before keeps nothing.
    HistoryStamp unrelated = stampHistory(after, conversation(3), first);
    // The stamp passed in was made for four rows, not for the three given as the rows before, so
    // even untouched rows get new ids.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(std::count(a.begin(), a.end(), unrelated.rows->ids[i]), 0) << i;
    EXPECT_FALSE(stampHistory(Json::object(), before, first).fits(Json::object()));
}

// The stamped path against a full rebuild from an empty memo, over a history
// changed at random: any row, any field, rows added and removed anywhere.
TEST_F(HistoryStampTest, StampedLayoutsEqualAFullRebuildUnderRandomChanges) {
    // The fixed seed makes each run draw the same changes, so a failing step can be repeated.
    std::mt19937 random(20261218);
    // Gives 0 to n - 1. n must be above zero, hence the checks for an empty history below.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* whos[] = {"user", "vesk", "meeting", "call", "other"};
    auto randomRow = [&](int n) {
        Json row = histRow(whos[pick(5)], "row " + std::to_string(n) + std::string(static_cast<std::size_t>(pick(90)), 'w'));
        if (pick(3) == 0) row["via"] = pick(2) ? "Phone" : "  a very long channel label  ";
        if (pick(3) == 0) row["meta"] = "10:0" + std::to_string(pick(10));
        if (pick(4) == 0) row["join"] = true;
        return row;
    };
    Json history = Json::array();
    for (int i = 0; i < 30; ++i) history.push_back(randomRow(i));
    HistoryStamp stamp = stampHistory(history, Json(), {});
    stamped(history, stamp);

    int built = 0;
    for (int step = 0; step < 400; ++step) {
        Json next = history;
        std::size_t n = next.size();
        std::size_t at = n ? static_cast<std::size_t>(pick(static_cast<int>(n))) : 0;
        switch (pick(10)) {
        case 0: next.push_back(randomRow(100 + step)); break;
        case 1:
            if (n) next.erase(next.end() - 1);
            break;
        case 2: next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), randomRow(200 + step)); break;
        case 3:
            if (n) next.erase(next.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 4:
            if (n) next[at]["who"] = whos[pick(5)];
            break;
        case 5:
            if (n) next[at]["text"] = pick(4) ? "changed " + std::to_string(step) : "";
            break;
        case 6:
            if (n) next[at]["via"] = pick(2) ? Json("Mail") : Json(7);
            break;
        case 7:
            if (n) next[at]["meta"] = "4 min " + std::to_string(step);
            break;
        case 8:
            if (n) next[at]["join"] = pick(2) == 0;
            break;
        default:
            if (n)
                next[at]["assistantReactions"] = Json::array(
                    {{{"messageId", "m"}, {"emoji", "👍"}, {"revision", std::to_string(step)}, {"occurredAt", "now"}}});
        }
        // Fields the layout does not read change too, alone or with the rest.
        if (pick(4) == 0 && !next.empty()) {
            std::size_t other = static_cast<std::size_t>(pick(static_cast<int>(next.size())));
            next[other][pick(2) ? "sentAt" : "id"] = step;
            if (pick(3) == 0) next.erase(next.end() - 1);
        }
        // Sometimes nothing changes at all.
        if (pick(8) == 0) next = history;
        // At this point history still holds the rows that the old stamp was made for. Copying next
        // over it first would compare the new rows with themselves and hide what changed.
        stamp = stampHistory(next, history, stamp);
        history = next;
        int passes = LayoutEngine::historyMemo().measurePasses;
        Layout fast = stamped(history, stamp);
        built += LayoutEngine::historyMemo().measurePasses - passes;

        // The full rebuild uses the same global memo, so the stamped path's memo is set aside and
        // put back. Otherwise the next step would start from the rebuild's rows and no longer test
        // reuse from one step to the next.
        LayoutEngine::HistoryMemo kept = LayoutEngine::historyMemo();
        LayoutEngine::resetHistMemo();
        Layout full = replyLayout(payload(history));
        LayoutEngine::historyMemo() = kept;

        ASSERT_EQ(fast.threadRows.size(), full.threadRows.size()) << "step " << step;
        for (std::size_t i = 0; i < full.threadRows.size(); ++i)
            ASSERT_EQ(fast.threadRows[i], full.threadRows[i]) << "step " << step << " row " << i;
        ASSERT_EQ(fast, full) << "step " << step;
    }
    // One pass in each step would bring the sum to 400, so a smaller sum proves that at least one
    // layout reused everything. About one step in eight discards its changes.
    EXPECT_LT(built, 400) << "unchanged histories were built again";
}

// A grown history keeps the rows it had, shared, and builds only the new one.
TEST_F(HistoryStampTest, OneMoreRowBuildsOnlyThatRow) {
    Json history = conversation(50);
    HistoryStamp stamp = stampHistory(history, Json(), {});
    Layout before = stamped(history, stamp);
    auto firstRun = LayoutEngine::historyMemo().rows.front().rows;
    std::size_t measured = LayoutEngine::historyMemo().rowHeights.size();

    Json longer = history;
    longer.push_back(histRow("vesk", "one more"));
    HistoryStamp longerStamp = stampHistory(longer, history, stamp);
    Layout after = stamped(longer, longerStamp);
    // One pass for the first layout and one for the grown history, in which a single new height is
    // measured.
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 2);
    EXPECT_EQ(LayoutEngine::historyMemo().rows.front().rows, firstRun);
    EXPECT_EQ(LayoutEngine::historyMemo().rowHeights.size(), measured + 1);
    ASSERT_EQ(after.threadRows.size(), before.threadRows.size() + 1);

    // Unchanged again: nothing is built.
    stamped(longer, longerStamp);
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 2);
}

// The same stamped history laid out again is not walked again; a copy of it
// with the same stamp is read afresh and laid out the same.
TEST_F(HistoryStampTest, TheSameStampedArrayReusesItsWindow) {
    // The payload stays in one variable because the window is reused when the same array is passed
    // again; the stamped helper would build a new array for each call.
    Json shown = payload(conversation(20));
    HistoryStamp stamp = stampHistory(shown["history"], Json(), {});
    auto layOut = [&](const Json& p) {
        return LayoutEngine::compute(geometry(), SurfaceState::reply, p, "", false, Tokens(), std::nullopt, false, &stamp);
    };
    Layout first = layOut(shown);
    const auto* read = LayoutEngine::historyMemo().window.ids.get();
    EXPECT_EQ(layOut(shown), first);
    EXPECT_EQ(LayoutEngine::historyMemo().window.ids.get(), read);
    Json copy = shown;
    EXPECT_EQ(layOut(copy), first);
    // The window points at rows inside the payload, so for the copy it must point into the copy,
    // even though the rows are not measured again.
    EXPECT_EQ(LayoutEngine::historyMemo().window.rows.front(), &copy["history"][0]);
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 1);
}

} // namespace
} // namespace notch::test

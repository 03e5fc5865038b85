/*
 * Checks the memo that spares the layout from measuring an unchanged conversation again while a
 * reply streams in. It has two levels: a key over the whole history that decides whether a
 * measuring pass runs, and a cache of single row heights below it. The tests lay out replies, then
 * read the pass counter, the key and the cache size. The memo is shared static state, so the exact
 * counts need it to be empty when a test starts.
 */
#include "ReplyTestSupport.h"

#include "notch-surface/wire/PixelSnap.h"

namespace notch::test {
namespace {

class HistoryMemo : public ReplyLayoutFixture {
protected:
    // `scrolled` matters here: the same kind of history without it is laid out flat and does not
    // touch the memo.
    Json payload(const Json& history) { return {{"scrolled", true}, {"history", history}}; }
};

TEST_F(HistoryMemo, AnIdenticalHistoryIsNotMeasuredAgain) {
    Json history = conversation(40);
    Layout first = replyLayout(payload(history), "Reply one.");
    ASSERT_EQ(LayoutEngine::historyMemo().measurePasses, 1);
    // An unchanged size after the second layout shows that the streamed reply adds no entry of its
    // own to this cache.
    std::size_t cached = LayoutEngine::historyMemo().rowHeights.size();
    // A streamed reply changes, the history does not.
    Layout second = replyLayout(payload(history), "Reply one, longer now.");
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 1);
    EXPECT_EQ(LayoutEngine::historyMemo().rowHeights.size(), cached);
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(first.threadRows[i].key, second.threadRows[i].key);
}

TEST_F(HistoryMemo, EachInputOfTheKeyRebuildsTheRows) {
    Json history = conversation(6);
    LabKeysOn lab;
    replyLayout(payload(history));
    ASSERT_EQ(LayoutEngine::historyMemo().measurePasses, 1);

    struct Change {
        const char* name;
        Json payload;
        Geometry geo;
        Tokens tokens;
    };
    Json viaChanged = history;
    viaChanged[2]["via"] = "Slack";
    Json presence = payload(viaChanged);
    presence["_pres"] = 0;
    Json reacted = presence;
    reacted["history"][1]["assistantReactions"] =
        Json::array({{{"messageId", "m"}, {"emoji", "👍"}, {"revision", "1"}, {"occurredAt", "now"}}});
    Tokens otherFont;
    otherFont.fontUI = "Inter";
    // Each entry builds on the one before and differs from it in one input. A new pass can
    // therefore be put down to that input alone.
    Change changes[] = {
        {"the via of one row", payload(viaChanged), geometry(), Tokens()},
        {"the presence", presence, geometry(), Tokens()},
        {"the column width", presence, geometry(800, 982), Tokens()},
        {"the reactions of one row", reacted, geometry(800, 982), Tokens()},
        {"the typography key", reacted, geometry(800, 982), otherFont},
    };
    int passes = 1;
    for (const auto& change : changes) {
        replyLayout(change.payload, "", change.geo, false, change.tokens);
        // The macro evaluates its arguments once, so `passes` rises by one per change. The
        // repeated layout below must then leave the counter where it is.
        EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, ++passes) << change.name;
        replyLayout(change.payload, "", change.geo, false, change.tokens);
        EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, passes) << change.name << " again";
    }
}

TEST_F(HistoryMemo, OutsideThreadModeTheMemoIsLeftAlone) {
    Json history = conversation(4);
    replyLayout(payload(history));
    ASSERT_EQ(LayoutEngine::historyMemo().measurePasses, 1);
    Layout flat = replyLayout({{"history", conversation(9)}});
    EXPECT_TRUE(flat.threadRows.empty());
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 1);
    ASSERT_TRUE(LayoutEngine::historyMemo().key.has_value());
    // The key still describes the four rows of the first history, not the nine of the flat one.
    EXPECT_EQ(LayoutEngine::historyMemo().key->text.size(), 4u);
}

TEST_F(HistoryMemo, TheHeightCacheIsEmptiedAtItsBound) {
    // Entries are written straight into the cache, one short of its bound, so that no text has to
    // be measured and the next miss fills it exactly.
    for (int i = 0; i < LayoutEngine::histRowHeightCacheCap - 1; ++i)
        LayoutEngine::historyMemo().rowHeights.set(std::to_string(i), 1.0);
    int measured = 0;
    auto measure = [&] {
        ++measured;
        return 20.0;
    };
    EXPECT_EQ(LayoutEngine::cachedRowHeight("new one", measure), 20);
    EXPECT_EQ(LayoutEngine::historyMemo().rowHeights.size(), 131'072u);
    // A hit at the bound returns the stored 1 without calling `measure` and without emptying the
    // cache.
    EXPECT_EQ(LayoutEngine::cachedRowHeight("5", measure), 1);
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(LayoutEngine::cachedRowHeight("one more", measure), 20);
    // A miss at the bound clears everything before storing, so only the new entry remains.
    EXPECT_EQ(LayoutEngine::historyMemo().rowHeights.size(), 1u);
    EXPECT_EQ(measured, 2);
}

TEST_F(HistoryMemo, RowHeightsAreKeyedByWhoWidthTypographyAndText) {
    TypoSpec typo;
    Tokens tokens;
    std::string key = typo.histKey(tokens);
    double h = LayoutEngine::measuredRowHeight("Some text", "vesk", 300, typo, tokens, key);
    EXPECT_GT(h, 0);
    // The width is written with one decimal, so 300 appears as "300.0". Changing this format would
    // make the lookup below miss.
    std::string expected = "vesk|300.0|";
    expected += key;
    expected += "|Some text";
    EXPECT_EQ(LayoutEngine::historyMemo().rowHeights.count(expected), 1u);
    // Empty text and a width too small for text both give 0 instead of a measured height.
    EXPECT_EQ(LayoutEngine::measuredRowHeight("", "vesk", 300, typo, tokens, key), 0);
    EXPECT_EQ(LayoutEngine::measuredRowHeight("Some text", "vesk", 4, typo, tokens, key), 0);
}

TEST_F(HistoryMemo, ANewBackingScaleForgetsTheMeasuredRows) {
    // The run mode is global and is put back by hand at the end. Use `EXPECT` in between, as
    // `ASSERT` would return early and leave it changed for later tests.
    RunMode before = runMode;
    runMode = RunMode::normal;
    replyLayout(payload(conversation(3)));
    LayoutEngine::adoptBackingScale(2);
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 1) << "an unchanged scale keeps the memo";
    LayoutEngine::adoptBackingScale(3);
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 0);
    EXPECT_FALSE(LayoutEngine::historyMemo().key.has_value());
    EXPECT_TRUE(LayoutEngine::historyMemo().rowHeights.empty());
    // Scale 2 is what the check above takes as the starting scale, so it is restored for the tests
    // that follow.
    LayoutEngine::adoptBackingScale(2);
    runMode = before;
}

// The reply's line spacing is rounded to the screen's pixels: after a new
// backing scale the same reply is measured at its new spacing, never through
// the layout kept from the old one.
TEST_F(HistoryMemo, ANewBackingScaleMeasuresTheSameReplyAgain) {
    RunMode before = runMode;
    runMode = RunMode::normal;
    Tokens tokens;
    tokens.fontUI = "DejaVu Sans";
    std::string reply;
    for (int i = 0; i < 12; ++i) reply += "Line " + std::to_string(i) + " of a long reply that wraps around the panel width. ";
    // The row is dereferenced unchecked, so the text must not be empty, or there may be no live
    // reply row to find.
    auto fullReply = [&](const std::string& text) {
        Layout layout = replyLayout(payload(conversation(4)), text, geometry(), false, tokens);
        return rowWithKey(layout, "live.vesk")->rect.height;
    };
    LayoutEngine::adoptBackingScale(2);
    double atTwo = fullReply(reply);
    LayoutEngine::adoptBackingScale(1);
    double atOne = fullReply(reply);
    // Laying out another text in between pushes out the kept layout, so the next line compares the
    // earlier height with a fresh measurement.
    fullReply("Something else, so that nothing is kept.");
    EXPECT_EQ(atOne, fullReply(reply));
    // If both scales gave the same height, the comparison above could not reveal a layout kept
    // from the old scale.
    EXPECT_NE(atOne, atTwo) << "the font's spacing rounds apart at these scales";
    LayoutEngine::adoptBackingScale(2);
    runMode = before;
}

} // namespace
} // namespace notch::test

/*
 * Checks the scrolled reply state, in which history rows and live rows form one document inside a
 * viewport. History rows are measured once and kept in a memo, live rows are placed after them,
 * and a document shorter than the viewport is pushed down by a lift. The fixture clears the memo
 * around each test, which the count of measuring passes relies on. Rows are looked up by keys such
 * as `hist.0.user` and `live.vesk`.
 */
#include "ReplyTestSupport.h"

namespace notch::test {
namespace {

class ThreadDocument : public ReplyLayoutFixture {
protected:
    // `extra` is taken by value and so can be extended here; a `scrolled` or `history` entry
    // already in it is overwritten.
    static Json scrolled(const Json& history, Json extra = Json::object()) {
        extra["scrolled"] = true;
        extra["history"] = history;
        return extra;
    }
};

TEST_F(ThreadDocument, AShortConversationSitsAtTheBottomOfTheViewport) {
    Layout layout = replyLayout(scrolled(conversation(2)), "Ok.");
    ASSERT_TRUE(layout.has("threadScroll"));
    EXPECT_FALSE(layout.has("replyBody"));
    Rect viewport = layout.controls.at("threadScroll");
    EXPECT_DOUBLE_EQ(layout.threadDocH, viewport.height);
    const ThreadRow* first = rowWithKey(layout, "hist.0.user");
    ASSERT_TRUE(first);
    // The slack above the rows is the lift, so the first row starts exactly there and the reply
    // ends at the bottom of the document.
    EXPECT_DOUBLE_EQ(layout.threadLift, first->rect.minY());
    EXPECT_GT(layout.threadLift, 0);
    EXPECT_DOUBLE_EQ(rowWithKey(layout, "live.vesk")->rect.maxY(), layout.threadDocH);
    EXPECT_DOUBLE_EQ(rowWithKey(layout, "hist.1.vesk")->rect.minX(), 6);
}

// Layouts of one history share its rows; a lift moves the rows of its own
// layout only, and a layout keeps its rows whatever is laid out after it.
TEST_F(ThreadDocument, EachLayoutOfAHistoryKeepsItsOwnLift) {
    Json payload = scrolled(conversation(2));
    Layout shortReply = replyLayout(payload, "Ok.");
    Layout longReply = replyLayout(payload, std::string(3000, 'w') + " end");
    // One pass for two layouts proves that the second took its rows from the memo; otherwise the
    // test would not exercise sharing.
    ASSERT_EQ(LayoutEngine::historyMemo().measurePasses, 1);
    ASSERT_GT(shortReply.threadLift, longReply.threadLift);
    for (const Layout* layout : {&shortReply, &longReply})
        EXPECT_DOUBLE_EQ(rowWithKey(*layout, "hist.0.user")->rect.minY(), layout->threadLift);
    // Laying out the short reply again after the long one must give an equal result, so the longer
    // layout left no trace in the shared rows.
    EXPECT_EQ(shortReply, replyLayout(payload, "Ok."));
    EXPECT_FALSE(shortReply == longReply);
}

TEST_F(ThreadDocument, TheReplyRowCarriesTheFullReply) {
    std::string reply;
    for (int i = 0; i < 60; ++i) reply += "A long answer that needs scrolling to read. ";
    Layout layout = replyLayout(scrolled(conversation(30)), reply);
    const ThreadRow* live = rowWithKey(layout, "live.vesk");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->text, reply);
    Rect viewport = layout.controls.at("threadScroll");
    EXPECT_GT(live->rect.height, viewport.height);
    EXPECT_DOUBLE_EQ(layout.threadLift, 0);
    EXPECT_DOUBLE_EQ(live->rect.maxY(), layout.threadDocH);
    // The reply is taller than the viewport, yet this flag stays false: the whole document scrolls
    // here, not a reply body of its own.
    EXPECT_FALSE(layout.replyNeedsScroll);
    EXPECT_LE(layout.bar.height, 360 + 240);
}

TEST_F(ThreadDocument, LiveRowsFollowTheHistory) {
    Json queued = Json::array();
    for (int i = 0; i < 20; ++i)
        queued.push_back({{"text", "taken " + std::to_string(i) + " with a few more words"}, {"inTurn", true}});
    Json payload = scrolled(conversation(3), {{"transcript", "And after that?"}, {"via", "Phone"}, {"queued", queued}});
    Layout layout = replyLayout(payload, "Then lunch.");
    const ThreadRow* user = rowWithKey(layout, "live.user");
    ASSERT_TRUE(user && rowWithKey(layout, "live.via"));
    EXPECT_EQ(user->via, "Phone");
    // The memo's height excludes the lift, so the two must be added to find where the history ends
    // and the live rows begin.
    EXPECT_NEAR(user->rect.minY(), layout.threadLift + LayoutEngine::historyMemo().docH, 1e-9);
    // Every taken line is in the document at its full height, and the reply follows the last.
    const ThreadRow* last = rowWithKey(layout, "live.taken.19.user");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "taken 19 with a few more words");
    const ThreadRow* reply = rowWithKey(layout, "live.vesk");
    EXPECT_NEAR(reply->rect.minY(), last->rect.maxY() + 22, 1e-9);
}

TEST_F(ThreadDocument, NoTranscriptNoLiveUserAndPendingRowWhileEmpty) {
    Layout layout = replyLayout(scrolled(conversation(3), {{"pending", true}, {"workingLine", "  Looking it up "}}));
    EXPECT_EQ(rowWithKey(layout, "live.user"), nullptr);
    // With no reply passed, the pending row takes the place of `live.vesk` at the end of the
    // document and shows the trimmed working line.
    const ThreadRow* pending = rowWithKey(layout, "live.pending");
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->text, "Looking it up");
    EXPECT_LE(pending->rect.height, 24);
    EXPECT_EQ(layout.threadRows.back().key, "live.pending");
    EXPECT_FALSE(layout.has("pendingOrb"));
}

// Each case breaks one condition of the thread document. The layout must then fall back to a plain
// `replyBody` and leave no rows, height or lift behind.
TEST_F(ThreadDocument, ThreadModeNeedsHistoryScrollingAndRoom) {
    struct Case {
        const char* name;
        Json payload;
        Geometry geo;
    } cases[] = {
        {"not scrolled", {{"history", conversation(3)}}, geometry()},
        {"scrolled without rows", {{"scrolled", true}, {"history", Json::array({histRow("user", "")})}}, geometry()},
        {"screen too short", {{"scrolled", true}, {"history", conversation(3)}}, geometry(1512, 700)},
    };
    for (const auto& c : cases) {
        Layout layout = replyLayout(c.payload, "Ok.", c.geo);
        EXPECT_TRUE(layout.threadRows.empty()) << c.name;
        EXPECT_EQ(layout.threadDocH, 0) << c.name;
        EXPECT_EQ(layout.threadLift, 0) << c.name;
        EXPECT_TRUE(layout.has("replyBody")) << c.name;
    }
}

} // namespace
} // namespace notch::test
